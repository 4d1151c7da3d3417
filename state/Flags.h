#pragma once

// The progress flags the code sets, one row each: the field of Global and its store key.
// Global's fields, saving, loading, the runner's flag names and the tests all come from this
// list, so a flag cannot exist without its key. Order is declaration order. Flags that only
// data sets (a lock its template declares) are declared in the data instead (DataFlag).
#define GAME_FLAGS(X)                                                   \
    X(bgm_kumori, "bgm_kumori")                                         \
    X(put_item0, "put_item0")                                           \
    X(open_cafe, "open_cafe")                                           \
    X(open_table, "open_table")                                         \
    X(eat_ice, "eat_ice")                                               \
    X(open_scene3gate, "open_scene3gate")                               \
    X(open_bardoor, "open_bardoor")                                     \
    X(catcom_ok, "catcom_ok")                                           \
    X(beer_ok, "beer_ok")                                               \
    X(open_barchair, "open_barchair")                                   \
    X(stairs_ok, "stairs_ok")                                           \
    X(open_beer, "open_beer")                                           \
    X(open_s4floor, "open_s4floor")                                     \
    X(pcnum_ok, "pcnum_ok")                                             \
    X(hanamaru, "hanamaru")                                             \
    X(open_greenbox, "open_greenbox")                                   \
    X(lever_ok, "lever_ok")                                             \
    X(push_bookbutton, "push_bookbutton")                               \
    X(open_blackbox, "open_blackbox")                                   \
    X(cut_weight, "cut_weight")                                         \
    X(open_scene5door, "open_scene5door")                               \
    X(open_s5shelf, "open_s5shelf")                                     \
    /* the one key that differs from its field; saved games depend on it */\
    X(switch_on, "switchi_on")                                          \
    X(open_s5shelfbox, "open_s5shelfbox")                               \
    X(bell_ok, "bell_ok")                                               \
    X(quovacom_ok, "quovacom_ok")                                       \
    X(quovacom_go, "quovacom_go")                                       \
    X(from_end1, "from_end1")                                           \
    X(from_end2, "from_end2")
