#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

namespace engine {

enum class ArgKind { None, Int, Float, String, Object };

struct HandlerArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0;
    std::string s;
    Obj o;
    bool operator==(const HandlerArg&) const = default;
};

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const HandlerArg&)> call;
};

// A button's or slider's binding, resolved when its template is loaded.
struct Binding {
    const ClassInfo* cls = nullptr;
    const HandlerInfo* handler = nullptr;
    HandlerArg arg;
    std::string text;  // "Class.Handler [arg]", as written
    bool Bound() const { return handler != nullptr; }
};

enum class FieldKind {
    Int, Float, Bool, String, Color, Object, Sprite, Clip, Binding,
    IntList, FloatList, StringList, ObjectList, SpriteList, ClipList,
    Raw,  // engine widgets only: the data node itself
};

// A field value as the loader hands it over. Object references arrive as paths and are
// resolved against the template before the setter runs.
struct FieldValue {
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    engine::Color color;
    Obj o;
    engine::Binding binding;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> strings;
    std::vector<Obj> objs;
    const void* raw = nullptr;     // a YAML::Node, for engine widgets
    std::string file;              // the data file, for messages from Raw parsers
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void(Component&, const FieldValue&)> set;
    // A reference a template may leave unset; any other the checker requires.
    bool optional = false;
};

struct ClassInfo {
    std::string name;
    std::string source;  // the file that registered it, for messages
    std::function<std::unique_ptr<Component>()> make;
    std::optional<std::type_index> type;
    std::vector<HandlerInfo> handlers;
    std::vector<FieldInfo> fields;
    // Raw fields may reject their data: returns "" or a message.
    std::function<std::string(Component&)> validate;

    const HandlerInfo* FindHandler(const std::string& n) const {
        for (const auto& h : handlers)
            if (h.name == n) return &h;
        return nullptr;
    }
    const FieldInfo* FindField(const std::string& n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class Registry {
public:
    static Registry& Get();
    void Add(ClassInfo info);
    const ClassInfo* Find(const std::string& name) const;
    const ClassInfo* FindByType(const std::type_info& type) const;
    std::vector<std::string> Names() const;
    // Changes whenever a name is registered again, so that parsed data is parsed anew.
    unsigned Version() const { return version_; }
    // Names that two different classes registered: the later replaced the earlier, so
    // data meant for one makes the other. One line each, naming both sources.
    const std::vector<std::string>& Conflicts() const { return conflicts_; }

private:
    std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
    std::map<std::type_index, const ClassInfo*> byType_;
    // Replaced classes stay alive: live components, the type table and parsed files may
    // still point at them.
    std::vector<std::unique_ptr<ClassInfo>> replaced_;
    unsigned version_ = 0;
    std::vector<std::string> conflicts_;
};

template <class T> struct FieldKindOf;
template <> struct FieldKindOf<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldKindOf<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldKindOf<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldKindOf<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldKindOf<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldKindOf<Obj> { static constexpr FieldKind kind = FieldKind::Object; };
template <> struct FieldKindOf<Sprite> { static constexpr FieldKind kind = FieldKind::Sprite; };
template <> struct FieldKindOf<Clip> { static constexpr FieldKind kind = FieldKind::Clip; };
template <> struct FieldKindOf<Binding> { static constexpr FieldKind kind = FieldKind::Binding; };
template <> struct FieldKindOf<std::vector<int>> { static constexpr FieldKind kind = FieldKind::IntList; };
template <> struct FieldKindOf<std::vector<float>> { static constexpr FieldKind kind = FieldKind::FloatList; };
template <> struct FieldKindOf<std::vector<std::string>> { static constexpr FieldKind kind = FieldKind::StringList; };
template <> struct FieldKindOf<std::vector<Obj>> { static constexpr FieldKind kind = FieldKind::ObjectList; };
template <> struct FieldKindOf<std::vector<Sprite>> { static constexpr FieldKind kind = FieldKind::SpriteList; };
template <> struct FieldKindOf<std::vector<Clip>> { static constexpr FieldKind kind = FieldKind::ClipList; };

template <class M>
void AssignField(M& member, const FieldValue& v) {
    if constexpr (std::is_same_v<M, int>) member = v.i;
    else if constexpr (std::is_same_v<M, float>) member = v.f;
    else if constexpr (std::is_same_v<M, bool>) member = v.b;
    else if constexpr (std::is_same_v<M, std::string>) member = v.s;
    else if constexpr (std::is_same_v<M, Color>) member = v.color;
    else if constexpr (std::is_same_v<M, Obj>) member = v.o;
    else if constexpr (std::is_same_v<M, Sprite>) member = Sprite{v.s};
    else if constexpr (std::is_same_v<M, Clip>) member = Clip{v.s};
    else if constexpr (std::is_same_v<M, Binding>) member = v.binding;
    else if constexpr (std::is_same_v<M, std::vector<int>>) member = v.ints;
    else if constexpr (std::is_same_v<M, std::vector<float>>) member = v.floats;
    else if constexpr (std::is_same_v<M, std::vector<std::string>>) member = v.strings;
    else if constexpr (std::is_same_v<M, std::vector<Obj>>) member = v.objs;
    else if constexpr (std::is_same_v<M, std::vector<Sprite>>) {
        member.clear();
        for (const auto& s : v.strings) member.push_back(Sprite{s});
    } else if constexpr (std::is_same_v<M, std::vector<Clip>>) {
        member.clear();
        for (const auto& s : v.strings) member.push_back(Clip{s});
    }
}

// The one table a script class registers in its own .cpp:
//   const bool registered = engine::Script<ParkManager>()
//       .Handler("UseItem", &ParkManager::UseItem)
//       .Field("up_box", &ParkManager::up_box)
//       .Register();
// A class's name as the compiler spells it, without its namespaces: the name a script
// registers under, so that the data and the class cannot disagree.
template <class T>
std::string TypeName() {
    std::string f = __PRETTY_FUNCTION__;  // "... [with T = Name; ...]" or "... [T = Name]"
    size_t at = f.find("T = ");
    if (at == std::string::npos) return f;
    at += 4;
    std::string name = f.substr(at, f.find_first_of(";]", at) - at);
    size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Where a registration is written, for messages.
struct SourceFile {
    const char* path;
};

template <class T>
class Script {
public:
    // Registers under the class's own name.
    explicit Script(SourceFile source = {__builtin_FILE()}) : Script(TypeName<T>(), source.path) {}
    // Under another name: only for tests of what two classes under one name do.
    explicit Script(std::string name, const char* source = __builtin_FILE()) {
        info_.name = std::move(name);
        info_.source = source;
        info_.make = [] { return std::make_unique<T>(); };
        info_.type = std::type_index(typeid(T));
    }

    Script& Handler(std::string name, void (T::*m)()) {
        info_.handlers.push_back({std::move(name), ArgKind::None,
                                  [m](Component& c, const HandlerArg&) { (static_cast<T&>(c).*m)(); }});
        return *this;
    }
    Script& Handler(std::string name, void (T::*m)(int)) {
        info_.handlers.push_back({std::move(name), ArgKind::Int,
                                  [m](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*m)(a.i); }});
        return *this;
    }
    Script& Handler(std::string name, void (T::*m)(float)) {
        info_.handlers.push_back({std::move(name), ArgKind::Float,
                                  [m](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*m)(a.f); }});
        return *this;
    }
    Script& Handler(std::string name, void (T::*m)(const std::string&)) {
        info_.handlers.push_back({std::move(name), ArgKind::String,
                                  [m](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*m)(a.s); }});
        return *this;
    }
    Script& Handler(std::string name, void (T::*m)(Obj)) {
        info_.handlers.push_back({std::move(name), ArgKind::Object,
                                  [m](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*m)(a.o); }});
        return *this;
    }

    template <class M>
    Script& Field(std::string name, M T::*member) {
        info_.fields.push_back({std::move(name), FieldKindOf<M>::kind,
                                [member](Component& c, const FieldValue& v) { AssignField(static_cast<T&>(c).*member, v); }});
        return *this;
    }
    // The field just added may be left unset by a template.
    Script& Optional() {
        if (!info_.fields.empty()) info_.fields.back().optional = true;
        return *this;
    }
    // Engine widgets only: the field receives the data node to parse itself.
    Script& RawField(std::string name, std::function<void(T&, const FieldValue&)> set) {
        info_.fields.push_back({std::move(name), FieldKind::Raw,
                                [set](Component& c, const FieldValue& v) { set(static_cast<T&>(c), v); }});
        return *this;
    }
    Script& Validate(std::function<std::string(T&)> check) {
        info_.validate = [check](Component& c) { return check(static_cast<T&>(c)); };
        return *this;
    }

    bool Register() {
        Registry::Get().Add(std::move(info_));
        return true;
    }

private:
    ClassInfo info_;
};

}  // namespace engine
