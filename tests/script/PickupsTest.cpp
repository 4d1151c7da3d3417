// A pickup is data: its button names the item it gives, and a number that is no item is a
// checker problem naming the file and the object.
#include <gtest/gtest.h>

#include "tests/support/DataCopy.h"

namespace {

TEST(Pickups, AnItemThatIsNoneIsNamed) {
    DataCopy::ExpectNamed({
        {"past the last item", "GameScenes/park.yaml", "button: Pickups.Take 22\n", "button: Pickups.Take 36\n",
         "GameScenes/park.yaml: object 'park/up_car/picture/item22': binding \"Pickups.Take 36\": no item 36 (items are 0 "
         "to 35)"},
    });
}

}  // namespace
