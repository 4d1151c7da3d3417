// Anchors the game script library; every script registers itself from its own .cpp.
