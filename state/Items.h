#pragma once

// Item numbers, as the bar's statuses, its icons (icons/icon<n>) and the item views
// (about/Item<n>) know them.
namespace Items {
// Every item number is below Count; the bar holds Slots of them at once.
constexpr int Count = 36;
constexpr int Slots = 10;

constexpr int Carrot = 0;
constexpr int OrderSlip = 1;
constexpr int HeartMedal = 2;
constexpr int SnowflakeKey = 3;
constexpr int FrozenStrawberries = 4;
constexpr int StrawberryCone = 5;
constexpr int PostcardLeft = 6;
constexpr int PostcardRight = 7;
constexpr int Postcard = 8;
constexpr int CatsTray = 9;
constexpr int CatCoin = 10;
constexpr int Magnet = 11;
constexpr int Twine = 12;
constexpr int MagnetOnString = 13;
constexpr int FishCoin = 14;
constexpr int Fuse = 15;
constexpr int GingerBeer = 16;
constexpr int CrownCoin = 17;
constexpr int StarMedal = 18;
constexpr int MoonMedal = 19;
constexpr int SunMedal = 20;
constexpr int LeverHandle = 21;
constexpr int GoldenCard = 22;
constexpr int BlackBox = 23;
constexpr int WireCutters = 24;
constexpr int WoodenDoll = 25;
constexpr int SilverKey = 26;
constexpr int Remote = 27;
constexpr int RedGem = 28;
constexpr int Hammer = 29;
constexpr int Screwdriver = 30;
constexpr int BrassKey = 31;
constexpr int BlueGem = 32;
constexpr int PurpleGem = 33;
constexpr int PlanCard = 34;

// The toll bridge's three coins.
constexpr int TollCoins[3] = {CatCoin, FishCoin, CrownCoin};
}  // namespace Items
