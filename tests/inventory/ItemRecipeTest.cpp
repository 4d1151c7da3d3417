// What an item view makes of its item is data: a recipe that cannot be is a checker problem
// naming the file and the object.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/DataCopy.h"

namespace {

TEST(ItemRecipe, EveryWrongRecipeIsNamed) {
    DataCopy::ExpectNamed({
        {"another item's recipe", "about/Item11.yaml", "{item: 11,", "{item: 12,",
         "about/Item11.yaml: object 'item11_view': ItemRecipe: item: 12 on the view of item 11"},
        {"a result that is no item", "about/Item25.yaml", "makes: 26}", "makes: 99}",
         "about/Item25.yaml: object 'item25_view': ItemRecipe: makes: 99 is no item"},
        {"an item combined with itself", "about/Item6.yaml", "with: 7,", "with: 6,",
         "about/Item6.yaml: object 'item6_view': ItemRecipe: with: 6 is no other item"},
    });
}

}  // namespace
