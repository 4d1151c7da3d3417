// The runner and the game program are built from here.
