#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

// A progress flag the data introduces, one entry of `data/flags.yaml`: a content author adds a
// lock or a way without touching the code's list (state/Flags.h). It is saved under its key
// beside the code's flags, named in conditions as `flag:<name>` and set by the locks that
// templates declare. Nothing runs on it; the file is a table read once per data root.
class DataFlag : public engine::Component {
public:
    std::string key;  // the store key; "" = the name. Saved games hold it: never change it

    struct Declared {
        std::string name, key;
    };
    static constexpr const char* kFile = "flags";
    // The data's flags in the file's order (none when the data root has no such file).
    static const std::vector<Declared>& All();
    // Whether `name` is a flag of the code's list or of the data's.
    static bool Known(const std::string& name);
    // What is wrong with the declarations: a bad name, a flag declared twice, a key another
    // key of the save already has. One line each naming the file and the object.
    static std::vector<std::string> Problems();
};
