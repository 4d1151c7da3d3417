#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/Item.h"
#include "platform/Button.h"
#include "platform/World.h"
#include "state/Global.h"
#include "tests/support/GameHarness.h"

// A case of a location script: the game screen up, locations entered directly, items held
// without a tap, and the tree looked at by name.
class LocationTest : public ::testing::Test {
public:
    // A fresh install with the game screen shown, for each row of a case table.
    void Start() {
        h.Reset();
        ASSERT_TRUE(h.Launch("GameScene")) << h.Error();
        h.Frames(1);
    }
    template <class T>
    T* Enter(const std::string& location) {
        return h.Enter<T>(location);
    }
    static Global& G() { return *Global::instance; }
    // The item counts as got and is selected in the bar.
    static void Hold(int n) {
        G().status[n] = "got";
        Item::Find()->selected = n;
    }
    static bool Gone(const std::string& name) { return !engine::World::Get().Find(name).Valid(); }
    static bool Shown(const std::string& name) { return engine::World::Get().Find(name).ActiveSelf(); }
    // The named button is tapped, its gate (a Spent close-up) as well as its binding.
    static void Click(const std::string& button) {
        auto* b = engine::World::Get().Find(button).GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << button;
        b->Click();
    }

    // Enters the location and checks what its start hook restored.
    void ExpectVisit(const std::string& location, const std::vector<std::string>& shown,
                     const std::vector<std::string>& hidden, const std::vector<std::string>& gone) {
        h.EnterLocation(location);
        for (const auto& n : shown) EXPECT_TRUE(Shown(n)) << n;
        for (const auto& n : hidden) {
            EXPECT_FALSE(Gone(n)) << n;
            EXPECT_FALSE(Shown(n)) << n;
        }
        for (const auto& n : gone) EXPECT_TRUE(Gone(n)) << n;
    }

    GameHarness h;
};
