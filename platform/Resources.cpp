/*
 * Turns the YAML files of the data tree into live objects in the world. Load parses a file into a
 * tree of specs, notes problems as text, resolves references between objects to positions in the
 * file and caches the result. Instantiate and BuildScreen then work in three steps: create the
 * objects and components, set their fields, awaken the roots. A file with problems is not built,
 * while missing pictures and sounds are only reported. The checks and queries read the same cached
 * specs without creating objects in the world.
 */
#include "platform/Resources.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/Component.h"
#include "platform/DataFile.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string g_root = GAME_DATA_ROOT;

// Where an object sits in a file: the root's index, then child indices.
using Address = std::vector<int>;

// References are kept as addresses and not as objects, because one spec serves any number of
// builds and each build has objects of its own.
struct FieldSpec {
    const FieldInfo* info = nullptr;
    FieldValue value;
    std::vector<Address> refs;  // for Object / ObjectList / an object argument
};

// Lists only the fields that the data sets; the others keep what the class's make gave them.
struct ComponentSpec {
    const ClassInfo* cls = nullptr;
    std::vector<FieldSpec> fields;
};

// The path is the names from the root down, joined by '/'. It serves messages and reports, and
// siblings may share a name, so it need not be unique.
struct ObjectSpec {
    std::string name, tag, path;
    bool active = true;
    Rect rect;
    bool fill = false;
    float scale = 1;
    Vec2 pivot{0.5f, 0.5f};
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
};

struct FileSpec {
    std::string file;  // relative to the data root, for messages
    bool screen = false;
    unsigned registryVersion = 0;  // the classes it was parsed against
    std::vector<ObjectSpec> roots;
    std::deque<YAML::Node> raws;  // kept alive for raw fields
    // One entry here is enough to stop the file from being built or drawn.
    std::vector<std::string> problems;
    // Missing pictures and sounds: the checker reports them, but the screen still loads
    // (the renderer logs the missing file once and draws nothing in its place).
    std::vector<std::string> missingFiles;
    std::vector<std::pair<std::string, std::string>> sprites;  // sprite, object path
};

using CheckFn = std::function<void(std::vector<std::string>&, std::vector<std::string>&)>;
// Made on first use, so a check can be registered from another file's static initialiser whatever
// the order in which those run.
std::vector<CheckFn>& Checks() {
    static std::vector<CheckFn> checks;
    return checks;
}
std::vector<std::string> g_notes;

// Keyed by path relative to the data root. Shared pointers let a build finish with its spec even
// if the cache is cleared while it runs.
std::map<std::string, std::shared_ptr<FileSpec>>& Cache() {
    static std::map<std::string, std::shared_ptr<FileSpec>> cache;
    return cache;
}

// Looked up before the class registry, so these keys win over a class of the same name. An empty
// field name means that there is no short form: "text: Hello" sets Text.text, while a plain value
// under "rawimage" is refused.
const std::map<std::string, std::pair<std::string, std::string>>& Shorthands() {
    // key -> (class, field that a plain value sets)
    static const std::map<std::string, std::pair<std::string, std::string>> map = {
        {"image", {"Image", "sprite"}},   {"button", {"Button", "onClick"}}, {"text", {"Text", "text"}},
        {"rawimage", {"RawImage", ""}},   {"slider", {"Slider", "onChange"}}, {"animation", {"Animation", ""}},
        {"audio", {"AudioSource", "clip"}},
    };
    return map;
}

// A reference waits here until the whole file is parsed, since it may name an object further down.
struct PendingRef {
    FieldSpec* field;
    std::string path;
    std::string where;  // object path, for messages
    std::string what;   // field name
};

// Fills one FileSpec: ParseObject for each root, then ResolveRefs once. In between it holds
// pointers to the spec's objects, so the list of roots must have its final length before parsing
// starts. Mistakes are written to the spec and parsing goes on, so one run can report many of
// them.
class Parser {
public:
    explicit Parser(FileSpec& spec) : spec_(spec) {}

    void Problem(const std::string& where, const std::string& message) {
        spec_.problems.push_back(spec_.file + ": object '" + where + "': " + message);
    }

    void ParseObject(const YAML::Node& node, ObjectSpec& out, const std::string& parentPath) {
        if (!node.IsMap()) {
            // The marks count lines from zero, so one is added for the reader.
            spec_.problems.push_back(spec_.file + ": line " + std::to_string(node.Mark().line + 1) +
                                     ": an object must be a map");
            return;
        }
        out.name = "object";
        // The name is read ahead of the other keys, wherever it stands in the file, because
        // messages and the children's paths are built from out.path. A name that is not text is
        // reported under the stand-by name "object".
        const YAML::Node name = node["name"];
        bool badName = name && !name.IsScalar();
        if (name && !badName) out.name = name.as<std::string>();
        out.path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
        if (badName) Problem(out.path, "'name' must be text (line " + std::to_string(name.Mark().line + 1) + ")");
        for (const auto& kv : node) {
            if (!kv.first.IsScalar()) {
                Problem(out.path, "a key must be a word (line " + std::to_string(kv.first.Mark().line + 1) + ")");
                continue;
            }
            std::string key = kv.first.as<std::string>();
            const YAML::Node& v = kv.second;
            // Each key has its own try block, so a bad value costs that key alone and the rest of
            // the object is still read.
            try {
                if (key == "name") continue;
                if (key == "tag") out.tag = v.as<std::string>();
                else if (key == "active") out.active = v.as<bool>();
                else if (key == "fill") out.fill = v.as<bool>();
                else if (key == "scale") out.scale = v.as<float>();
                else if (key == "rect") {
                    // Throwing the library's own exception sends a wrong shape through the same
                    // catch as a failed conversion, so it too is reported with its key and line.
                    if (!v.IsSequence() || v.size() != 4) throw YAML::Exception(v.Mark(), "rect is [x, y, w, h]");
                    out.rect = {v[0].as<float>(), v[1].as<float>(), v[2].as<float>(), v[3].as<float>()};
                } else if (key == "pos") {
                    // pos and size each write half of rect, and keys apply in file order: rect
                    // [10, 20, 30, 40] followed by pos [1, 2] leaves [1, 2, 30, 40].
                    out.rect.x = v[0].as<float>();
                    out.rect.y = v[1].as<float>();
                } else if (key == "size") {
                    out.rect.w = v[0].as<float>();
                    out.rect.h = v[1].as<float>();
                } else if (key == "pivot") {
                    out.pivot = {v[0].as<float>(), v[1].as<float>()};
                } else if (key == "children") {
                    // A list whose entries are all commented out is empty, not broken.
                    if (v.IsNull()) continue;
                    if (!v.IsSequence()) throw YAML::Exception(v.Mark(), "children must be a list");
                    // Sized once: pending references point into these objects.
                    out.children.resize(v.size());
                    for (size_t i = 0; i < v.size(); ++i) ParseObject(v[i], out.children[i], out.path);
                } else if (auto sh = Shorthands().find(key); sh != Shorthands().end()) {
                    ParseComponent(sh->second.first, sh->second.second, v, out);
                } else if (Registry::Get().Find(key)) {
                    ParseComponent(key, "", v, out);
                } else {
                    Problem(out.path, "unknown key or script '" + key + "'");
                }
            } catch (const YAML::Exception& e) {
                Problem(out.path, "'" + key + "': " + e.msg + " (line " + std::to_string(e.mark.line + 1) + ")");
            }
        }
    }

    // The component is added before its value is looked at, so a key with nothing after it still
    // gives a component with default fields. A map sets fields by name. Any other value goes whole
    // to the primary field, as "button: Shop.Open" does to Button.onClick.
    void ParseComponent(const std::string& className, const std::string& primary, const YAML::Node& v, ObjectSpec& out) {
        const ClassInfo* cls = Registry::Get().Find(className);
        if (!cls) {
            Problem(out.path, "unknown script '" + className + "'");
            return;
        }
        out.components.push_back({cls, {}});
        // Pointer stability: fields are filled in place and referenced by pending refs only
        // after the whole file is parsed, when no vector grows any more.
        size_t index = out.components.size() - 1;
        if (v.IsNull()) return;
        if (!v.IsMap()) {
            if (primary.empty()) {
                Problem(out.path, className + " takes a map of fields");
                return;
            }
            AddField(out, index, primary, v);
            return;
        }
        for (const auto& kv : v) AddField(out, index, kv.first.as<std::string>(), kv.second);
    }

    // A value that fails to convert is reported and its field left out, with no references queued.
    // Mistakes that Convert merely notes, such as an unknown handler in a binding, leave the field
    // in place.
    void AddField(ObjectSpec& out, size_t componentIndex, const std::string& name, const YAML::Node& v) {
        ComponentSpec& comp = out.components[componentIndex];
        const FieldInfo* info = comp.cls->FindField(name);
        if (!info) {
            Problem(out.path, "unknown field '" + name + "' of " + comp.cls->name);
            return;
        }
        FieldSpec field;
        field.info = info;
        field.value.file = spec_.file;
        std::vector<std::string> refPaths;
        try {
            Convert(info->kind, v, field.value, refPaths, out.path, comp.cls->name + "." + name);
        } catch (const YAML::Exception& e) {
            Problem(out.path, "field '" + name + "' of " + comp.cls->name + ": " + e.msg);
            return;
        }
        comp.fields.push_back(std::move(field));
        for (const auto& p : refPaths)
            pending_.push_back({nullptr, p, out.path, comp.cls->name + "." + name});
        // Keeps one owner for each pending reference, at the same index. Growing to the size of
        // pending_ fills just the new slots: with 2 queued and a list field naming 3 objects,
        // slots 2 to 4 get this field. Component and field are stored as indices because both
        // vectors can still grow and move their elements.
        pendingOwners_.resize(pending_.size(), {&out, componentIndex, comp.fields.size() - 1});
    }

    void Missing(const std::string& where, const std::string& message) {
        spec_.missingFiles.push_back(spec_.file + ": object '" + where + "': " + message);
    }

    // The file is listed even when it is missing, so SpriteUses tells what the data asks for and
    // not just what was found. An empty path means no picture and is skipped.
    void CheckSprite(const std::string& path, const std::string& where) {
        if (path.empty()) return;
        std::string file = Resources::ResolveSprite(path);
        if (!fs::exists(fs::path(g_root) / file)) Missing(where, "sprite \"" + path + "\" not found");
        spec_.sprites.emplace_back(file, where);
    }

    // Paths of objects do not go into the value but come back in refs, to be looked up once the
    // file is complete. A value of the wrong type throws, and AddField turns that into a problem;
    // a missing picture or sound is noted and its path kept.
    void Convert(FieldKind kind, const YAML::Node& v, FieldValue& out, std::vector<std::string>& refs,
                 const std::string& where, const std::string& what) {
        switch (kind) {
            case FieldKind::Int: out.i = v.as<int>(); break;
            case FieldKind::Float: out.f = v.as<float>(); break;
            case FieldKind::Bool: out.b = v.as<bool>(); break;
            case FieldKind::String: out.s = v.IsNull() ? "" : v.as<std::string>(); break;
            case FieldKind::Color:
                if (!Color::Parse(v.as<std::string>(), out.color))
                    throw YAML::Exception(v.Mark(), "a colour is \"#rrggbb\" or \"#rrggbbaa\"");
                break;
            case FieldKind::Object:
                if (!v.IsNull()) refs.push_back(v.as<std::string>());
                break;
            case FieldKind::Sprite:
                out.s = v.IsNull() ? "" : v.as<std::string>();
                CheckSprite(out.s, where);
                break;
            case FieldKind::Clip:
                out.s = v.IsNull() ? "" : v.as<std::string>();
                if (!out.s.empty() && !fs::exists(fs::path(g_root) / out.s)) Missing(where, "clip \"" + out.s + "\" not found");
                break;
            case FieldKind::Binding: ParseBinding(v, out.binding, refs, where); break;
            case FieldKind::IntList:
                for (const auto& e : v) out.ints.push_back(e.as<int>());
                break;
            case FieldKind::FloatList:
                for (const auto& e : v) out.floats.push_back(e.as<float>());
                break;
            case FieldKind::StringList:
                for (const auto& e : v) out.strings.push_back(e.as<std::string>());
                break;
            case FieldKind::ObjectList:
                for (const auto& e : v) refs.push_back(e.as<std::string>());
                break;
            case FieldKind::SpriteList:
                for (const auto& e : v) {
                    // A blank entry becomes an empty string and keeps its place, so the entries
                    // after it keep their index.
                    out.strings.push_back(e.IsNull() ? "" : e.as<std::string>());
                    CheckSprite(out.strings.back(), where);
                }
                break;
            case FieldKind::ClipList:
                for (const auto& e : v) {
                    out.strings.push_back(e.as<std::string>());
                    if (!fs::exists(fs::path(g_root) / out.strings.back()))
                        Missing(where, "clip \"" + out.strings.back() + "\" not found");
                }
                break;
            case FieldKind::Raw:
                // A deque does not move its elements when it grows at the end, so pointers handed
                // out for earlier raw fields stay valid. Those into a vector could dangle after
                // the next push.
                spec_.raws.push_back(v);
                out.raw = &spec_.raws.back();
                break;
        }
        (void)what;
    }

    // Takes a map with "call" and an optional "arg", or one string cut at its first space:
    // "Shop.Buy 3" gives the call "Shop.Buy" and the argument "3". Later spaces belong to the
    // argument. The text is put together again in b.text so that messages and reports can quote
    // it.
    void ParseBinding(const YAML::Node& v, Binding& b, std::vector<std::string>& refs, const std::string& where) {
        std::string text;
        std::string argText;
        bool hasArg = false;
        if (v.IsMap()) {
            text = v["call"].as<std::string>();
            if (v["arg"]) {
                argText = v["arg"].as<std::string>();
                hasArg = true;
            }
        } else {
            text = v.as<std::string>();
            size_t space = text.find(' ');
            if (space != std::string::npos) {
                argText = text.substr(space + 1);
                text = text.substr(0, space);
                hasArg = true;
            }
        }
        b.text = hasArg ? text + " " + argText : text;
        // The argument has been cut off by now, so the dot in "Sound.Fade 0.5" cannot be taken for
        // the one between class and handler.
        size_t dot = text.find('.');
        if (dot == std::string::npos) throw YAML::Exception(v.Mark(), "a binding is \"Class.Handler [argument]\"");
        std::string className = text.substr(0, dot), handlerName = text.substr(dot + 1);
        const ClassInfo* cls = Registry::Get().Find(className);
        if (!cls) {
            Problem(where, "binding \"" + b.text + "\": unknown script '" + className + "'");
            return;
        }
        const HandlerInfo* h = cls->FindHandler(handlerName);
        if (!h) {
            Problem(where, "binding \"" + b.text + "\": unknown handler '" + handlerName + "' of " + className);
            return;
        }
        HandlerArg arg;
        arg.kind = h->arg;
        switch (h->arg) {
            case ArgKind::None:
                if (hasArg) Problem(where, "binding \"" + b.text + "\": " + handlerName + " takes no argument");
                break;
            case ArgKind::Int:
                if (!hasArg) Problem(where, "binding \"" + b.text + "\": " + handlerName + " needs an int argument");
                else {
                    try {
                        size_t used = 0;
                        arg.i = std::stoi(argText, &used);
                        // stoi stops at the first character it cannot use: for "12x" used is 2
                        // while the length is 3, so the text is refused. A number too large for an
                        // int throws out_of_range, which ends in the same catch.
                        if (used != argText.size()) throw std::invalid_argument("trailing");
                    } catch (const std::exception&) {
                        Problem(where, "binding \"" + b.text + "\": argument is not an int");
                    }
                }
                break;
            case ArgKind::Float:
                if (hasArg) {
                    try {
                        size_t used = 0;
                        arg.f = std::stof(argText, &used);
                        if (used != argText.size()) throw std::invalid_argument("trailing");
                    } catch (const std::exception&) {
                        Problem(where, "binding \"" + b.text + "\": argument is not a number");
                    }
                } else {
                    arg.kind = ArgKind::None;  // a slider passes its value
                }
                break;
            case ArgKind::String:
                if (!hasArg) Problem(where, "binding \"" + b.text + "\": " + handlerName + " needs a text argument");
                arg.s = argText;
                break;
            // Only the path is known here. SetFields puts the object itself into the argument at
            // each build.
            case ArgKind::Object:
                if (!hasArg) Problem(where, "binding \"" + b.text + "\": " + handlerName + " needs an object argument");
                else refs.push_back(argText);
                break;
        }
        // Reached only when both class and handler were found; the returns above leave a binding
        // that has nothing but its text.
        b.cls = cls;
        b.handler = h;
        b.arg = arg;
    }

    // Resolves every object reference to an address in the file, now that it is complete.
    void ResolveRefs() {
        for (size_t i = 0; i < pending_.size(); ++i) {
            auto [obj, ci, fi] = pendingOwners_[i];
            FieldSpec& field = obj->components[ci].fields[fi];
            Address addr;
            if (!FindAddress(pending_[i].path, addr)) {
                // The empty address is still added, so the references after it keep their place in
                // a list. AtAddress turns it into an empty object.
                Problem(pending_[i].where, pending_[i].what + ": no object '" + pending_[i].path + "' in this file");
                addr.clear();
            }
            field.refs.push_back(addr);
        }
    }

    // The first name may match at any depth, and the remaining names must then lead down from
    // there. With root A holding B, which holds C, the order is A [0], B [0, 0], C [0, 0, 0];
    // "B/C" starts at B and descends to [0, 0, 0]. If a start leads nowhere, the next object of
    // that name is tried.
    bool FindAddress(const std::string& path, Address& out) {
        std::vector<std::string> parts = World::SplitPath(path);
        // Tree order, first match, as the world's find does.
        std::vector<std::pair<const ObjectSpec*, Address>> order;
        for (size_t r = 0; r < spec_.roots.size(); ++r) Collect(spec_.roots[r], {static_cast<int>(r)}, order);
        for (const auto& [o, addr] : order) {
            if (o->name != parts[0]) continue;
            Address a = addr;
            if (Descend(*o, parts, 1, a)) {
                out = a;
                return true;
            }
        }
        return false;
    }

    // Every child of the name is tried, so "a/b/c" finds the b that has a c.
    static bool Descend(const ObjectSpec& o, const std::vector<std::string>& parts, size_t i, Address& a) {
        if (i == parts.size()) return true;
        for (size_t c = 0; c < o.children.size(); ++c) {
            if (o.children[c].name != parts[i]) continue;
            a.push_back(static_cast<int>(c));
            if (Descend(o.children[c], parts, i + 1, a)) return true;
            // Takes back the step when this child leads nowhere, so on failure the address is as
            // the caller gave it.
            a.pop_back();
        }
        return false;
    }

    // Lists a parent before its children. Each child gets its own copy of the address with one
    // index added: those of [0] are [0, 0], [0, 1] and so on.
    static void Collect(const ObjectSpec& o, Address addr, std::vector<std::pair<const ObjectSpec*, Address>>& out) {
        out.emplace_back(&o, addr);
        for (size_t c = 0; c < o.children.size(); ++c) {
            Address a = addr;
            a.push_back(static_cast<int>(c));
            Collect(o.children[c], a, out);
        }
    }

private:
    FileSpec& spec_;
    std::vector<PendingRef> pending_;
    std::vector<std::tuple<ObjectSpec*, size_t, size_t>> pendingOwners_;
};

// Scripts with their own checks (widgets with raw data) are tried on a throwaway instance.
void Validate(FileSpec& spec, const ObjectSpec& o) {
    for (const auto& comp : o.components) {
        if (!comp.cls->validate) continue;
        std::unique_ptr<Component> trial = comp.cls->make();
        for (const auto& f : comp.fields) {
            // Values without references are set as they are. A single object, or a binding with an
            // object argument, is left unset on the trial instance, since no live objects exist to
            // point at.
            if (f.refs.empty()) {
                f.info->set(*trial, f.value);
            } else if (f.info->kind == FieldKind::ObjectList) {
                // As many as the data lists, unresolved: a check can compare lengths.
                FieldValue placeholders = f.value;
                placeholders.objs.assign(f.refs.size(), Obj{});
                f.info->set(*trial, placeholders);
            }
        }
        // An empty message means that the check passed.
        std::string message = comp.cls->validate(*trial);
        if (!message.empty()) spec.problems.push_back(spec.file + ": object '" + o.path + "': " + comp.cls->name + ": " + message);
    }
    for (const auto& c : o.children) Validate(spec, c);
}

// Gives back a spec even for a file that cannot be read: it then has a problem and no roots.
// References are resolved before Validate, which needs to know how many each list holds.
std::shared_ptr<FileSpec> Parse(const std::string& relative, bool screen) {
    auto spec = std::make_shared<FileSpec>();
    spec->file = relative;
    spec->screen = screen;
    fs::path full = fs::path(g_root) / relative;
    YAML::Node doc;
    std::string problem;
    if (!DataFile::LoadYaml(full.string(), doc, problem)) {
        spec->problems.push_back(relative + ": " + problem);
        return spec;
    }
    Parser parser(*spec);
    if (screen) {
        YAML::Node objects = doc.IsMap() ? doc["objects"] : YAML::Node();
        if (!objects || !objects.IsSequence()) {
            spec->problems.push_back(relative + ": a screen is a map with a list 'objects'");
            return spec;
        }
        // All the roots are made before the first is parsed, because the parser keeps pointers to
        // them and growing the list in between would leave those dangling.
        spec->roots.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) parser.ParseObject(objects[i], spec->roots[i], "");
    } else {
        // A template is one object, so the document itself is the root.
        spec->roots.resize(1);
        parser.ParseObject(doc, spec->roots[0], "");
    }
    parser.ResolveRefs();
    for (const auto& r : spec->roots) Validate(*spec, r);
    return spec;
}

// Broken files are cached too, so one is not read again until the cache is cleared or the
// registry's version changes. The key is the path alone, without the screen flag: a file must be
// asked for in the same form each time, as the first call decides how it is read.
std::shared_ptr<FileSpec> Load(const std::string& relative, bool screen) {
    auto it = Cache().find(relative);
    // A script registered again since: its objects would be made of the old class.
    if (it != Cache().end() && it->second->registryVersion == Registry::Get().Version()) return it->second;
    auto spec = Parse(relative, screen);
    spec->registryVersion = Registry::Get().Version();
    Cache()[relative] = spec;
    return spec;
}

// Pairs a live component with the spec it was made from. The spec belongs to the cached file, so
// the caller has to hold that file's shared pointer until SetFields is done.
struct Built {
    Component* component;
    const ComponentSpec* spec;
};

// Creates the object, its components and then its children, in file order, so that child indices
// in the world match those in an Address. Fields are not set yet: each component is only noted in
// built.
Obj Build(const ObjectSpec& o, Obj parent, std::vector<Built>& built, const std::string& file) {
    Obj obj = World::Get().Create(o.name, parent);
    SceneObject* so = obj.Get();
    so->tag = o.tag;
    so->activeSelf = o.active;
    so->rect = o.rect;
    so->fill = o.fill;
    so->scale = o.scale;
    so->pivot = o.pivot;
    so->source = file;
    for (const auto& c : o.components) {
        std::unique_ptr<Component> comp = c.cls->make();
        // Taken before the move, which hands the component over and leaves comp empty.
        Component* raw = comp.get();
        World::Get().Attach(obj, std::move(comp));
        built.push_back({raw, &c});
    }
    for (const auto& child : o.children) Build(child, obj, built, file);
    return obj;
}

// The first index picks the root and the others a child at each level: [1, 0, 2] is the second
// root's first child's third child. An empty address, or a root out of range, gives an empty
// object.
Obj AtAddress(const std::vector<Obj>& roots, const Address& a) {
    if (a.empty() || a[0] < 0 || a[0] >= static_cast<int>(roots.size())) return {};
    Obj cur = roots[a[0]];
    for (size_t i = 1; i < a.size(); ++i) cur = cur.Child(a[i]);
    return cur;
}

// Runs once the whole tree exists, because a field may refer to an object that stands later in the
// file or under another root.
void SetFields(const std::vector<Built>& built, const std::vector<Obj>& roots) {
    for (const auto& b : built) {
        for (const auto& f : b.spec->fields) {
            if (f.refs.empty()) {
                f.info->set(*b.component, f.value);
                continue;
            }
            // A copy, because the spec is shared by later builds and must not pick up this build's
            // objects.
            FieldValue v = f.value;
            if (f.info->kind == FieldKind::Object) v.o = AtAddress(roots, f.refs[0]);
            else if (f.info->kind == FieldKind::ObjectList)
                for (const auto& a : f.refs) v.objs.push_back(AtAddress(roots, a));
            else if (f.info->kind == FieldKind::Binding) v.binding.arg.o = AtAddress(roots, f.refs[0]);
            f.info->set(*b.component, v);
        }
    }
}

std::string JoinProblems(const FileSpec& spec) {
    std::string s;
    for (const auto& p : spec.problems) s += (s.empty() ? "" : "\n") + p;
    return s;
}

}  // namespace

void Resources::SetDataRoot(const std::string& root) {
    // Cached specs are keyed by relative path, so under a new root the old tree's files would be
    // served for the same names.
    if (root != g_root) ClearCache();
    g_root = root;
}
const std::string& Resources::DataRoot() { return g_root; }
std::string Resources::PathOf(const std::string& resource) { return (fs::path(g_root) / resource).string(); }
bool Resources::FileExists(const std::string& resource) {
    // Names can come from saved data: one too long for the file system is simply not there.
    std::error_code ec;
    return fs::exists(fs::path(g_root) / resource, ec);
}
// A name with an extension is taken as it is. Otherwise .svg is tried before .png, so "icons/coin"
// becomes "icons/coin.svg" where both exist. With neither, the name comes back unchanged and the
// caller finds it missing.
std::string Resources::ResolveSprite(const std::string& sprite) {
    if (sprite.empty() || fs::path(sprite).has_extension()) return sprite;
    for (const char* ext : {".svg", ".png"})
        if (FileExists(sprite + ext)) return sprite + ext;
    return sprite;
}
bool Resources::TemplateExists(const std::string& path) { return FileExists(path + ".yaml"); }
bool Resources::ScreenExists(const std::string& name) { return FileExists("screens/" + name + ".yaml"); }
void Resources::ClearCache() { Cache().clear(); }
void Resources::AddCheck(CheckFn check) { Checks().push_back(std::move(check)); }
const std::vector<std::string>& Resources::CheckNotes() { return g_notes; }

namespace {
std::vector<std::function<void(const std::string&, Obj)>>& BuiltHooks() {
    static std::vector<std::function<void(const std::string&, Obj)>> hooks;
    return hooks;
}
}  // namespace

// Hooks run in the order they were added, for each template that Instantiate builds, after its
// fields are set and before it is awakened. BuildScreen does not call them.
void Resources::AddBuiltHook(std::function<void(const std::string& file, Obj root)> hook) {
    BuiltHooks().push_back(std::move(hook));
}

// The checks come before Build, so a call that fails on them adds nothing to the world and returns
// an empty object. error may be null and is written only on failure.
Obj Resources::Instantiate(const std::string& path, Obj parent, std::string* error) {
    if (!TemplateExists(path)) {
        if (error) *error = "template \"" + path + "\" not found";
        return {};
    }
    auto spec = Load(path + ".yaml", false);
    if (!spec->problems.empty() || spec->roots.empty()) {
        if (error) *error = JoinProblems(*spec);
        return {};
    }
    std::vector<Built> built;
    Obj root = Build(spec->roots[0], parent, built, spec->file);
    // The position and scale written in the file are dropped, so the caller places the object from
    // a known start. Its width and height stay.
    root.Get()->rect.x = 0;
    root.Get()->rect.y = 0;
    root.Get()->scale = 1;
    SetFields(built, {root});
    for (const auto& hook : BuiltHooks()) hook(spec->file, root);
    // Under a parent that is not active, the new object is not awakened here.
    if (!parent.Valid() || parent.ActiveInHierarchy()) World::Get().Awaken(root);
    return root;
}

namespace {
// Here at is the object's own box, already laid out. Its pictures are drawn before its children,
// which therefore lie on top, and an inactive object hides everything below it.
void DrawSpec(const ObjectSpec& o, const Rect& at, float scale, DrawContext& out) {
    if (!o.active) return;
    for (const auto& c : o.components) {
        // Pictures only: a throwaway of any other script could have effects of its own.
        if (c.cls->name != "Image") continue;
        std::unique_ptr<Component> made = c.cls->make();
        for (const auto& f : c.fields)
            if (f.refs.empty()) f.info->set(*made, f.value);
        made->Draw(out, at);
    }
    for (const auto& child : o.children) {
        // Each child starts from its own copy of the parent's scale, so nothing done to it in
        // laying out one child carries over to the next.
        float s = scale;
        Rect r = World::Layout(at, s, child.rect, child.fill, child.scale, child.pivot);
        DrawSpec(child, r, s, out);
    }
}
}  // namespace

// Shows a template's pictures without building it. False means that nothing was drawn, because the
// template is missing or has problems.
bool Resources::DrawTemplate(const std::string& path, const Rect& parent, float scale, DrawContext& out) {
    if (!TemplateExists(path)) return false;
    auto spec = Load(path + ".yaml", false);
    if (!spec->problems.empty() || spec->roots.empty()) return false;
    // Placed as Instantiate places it: at the parent's origin, scale one.
    const ObjectSpec& root = spec->roots[0];
    Rect local{0, 0, root.rect.w, root.rect.h};
    Rect at = World::Layout(parent, scale, local, root.fill, 1.0f, root.pivot);
    DrawSpec(root, at, scale, out);
    return true;
}

// Makes the same tests as BuildScreen but builds nothing. The parsed file stays in the cache, so a
// BuildScreen that follows need not read it again.
bool Resources::CanBuildScreen(const std::string& name, std::string& error) {
    std::string file = "screens/" + name + ".yaml";
    if (!FileExists(file)) {
        error = file + ": screen \"" + name + "\" not found";
        return false;
    }
    auto spec = Load(file, true);
    if (!spec->problems.empty()) {
        error = JoinProblems(*spec);
        return false;
    }
    return true;
}

// Adds its roots to the world and removes nothing. When it returns false, no object has been
// created.
bool Resources::BuildScreen(const std::string& name, std::string& error) {
    std::string file = "screens/" + name + ".yaml";
    if (!FileExists(file)) {
        error = "screen \"" + name + "\" not found";
        return false;
    }
    auto spec = Load(file, true);
    if (!spec->problems.empty()) {
        error = JoinProblems(*spec);
        return false;
    }
    std::vector<Built> built;
    std::vector<Obj> roots;
    // All the roots are built before any field is set, since fields may refer from one root to
    // another.
    for (const auto& r : spec->roots) roots.push_back(Build(r, Obj{}, built, spec->file));
    SetFields(built, roots);
    // Creation hooks run root by root in file order, so a screen decides who exists first.
    for (const Obj& r : roots) World::Get().Awaken(r);
    return true;
}

// Missing pictures and sounds are added after the problems, so here they count as faults in the
// data, though they do not stop a build.
void Resources::Check(const std::string& file, bool screen, std::vector<std::string>& problems) {
    auto spec = Load(file, screen);
    problems.insert(problems.end(), spec->problems.begin(), spec->problems.end());
    problems.insert(problems.end(), spec->missingFiles.begin(), spec->missingFiles.end());
}

namespace {
// Every data file of the tree (screens and templates), sorted, relative to the root.
// Names like a data file's that are not files (a directory) go to `strays`.
std::vector<std::string> DataFiles(std::vector<std::string>* strays = nullptr) {
    std::vector<std::string> files;
    std::error_code ec;
    // An error while opening the root or stepping through it ends the walk, so a root that is not
    // there gives an empty list.
    for (auto it = fs::recursive_directory_iterator(g_root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() != ".yaml") continue;
        // Lexically: a data tree of links (the tests') keeps its own names.
        std::string rel = it->path().lexically_relative(g_root).generic_string();
        // Only the settings file at the top of the tree is left out; one of that name in a
        // subdirectory is listed like the others.
        if (rel == "settings.yaml") continue;
        if (!it->is_regular_file()) {
            if (strays) strays->push_back(rel + ": not a file");
            continue;
        }
        files.push_back(rel);
    }
    // Directory order is not specified, so sorting gives reports the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

std::vector<std::string> Resources::Templates() {
    std::vector<std::string> out;
    // Whatever is not under "screens/" counts as a template. The last 5 characters are ".yaml", so
    // "ui/card.yaml" becomes "ui/card", the form Instantiate takes.
    for (const auto& f : DataFiles())
        if (f.rfind("screens/", 0) != 0) out.push_back(f.substr(0, f.size() - 5));
    return out;
}

std::vector<std::string> Resources::Files() { return DataFiles(); }

// Collects from each object the scripts, the fields set on them, the objects they refer to and the
// handlers they call. Problems are not tested for, so a faulty file gives the facts of whatever
// part could be parsed.
Resources::FileFacts Resources::Facts(const std::string& file, bool screen) {
    FileFacts facts;
    auto spec = Load(file, screen);
    // The same walk as AtAddress, over specs instead of live objects. A reference that was not
    // resolved gives an empty path.
    auto pathAt = [&](const Address& a) -> std::string {
        if (a.empty() || a[0] < 0 || a[0] >= static_cast<int>(spec->roots.size())) return "";
        const ObjectSpec* cur = &spec->roots[a[0]];
        for (size_t i = 1; i < a.size(); ++i) {
            if (a[i] < 0 || a[i] >= static_cast<int>(cur->children.size())) return "";
            cur = &cur->children[a[i]];
        }
        return cur->path;
    };
    std::function<void(const ObjectSpec&)> walk = [&](const ObjectSpec& o) {
        for (const auto& c : o.components) {
            ScriptUse use{o.path, c.cls, {}, nullptr, {}};
            if (c.cls) use.made = c.cls->make();
            for (const auto& f : c.fields) {
                use.fieldsSet.push_back(f.info->name);
                if ((f.info->kind == FieldKind::Object || f.info->kind == FieldKind::ObjectList) && !f.refs.empty()) {
                    std::vector<std::string> paths;
                    for (const auto& a : f.refs) paths.push_back(pathAt(a));
                    use.refs.emplace_back(f.info->name, std::move(paths));
                }
                // Raw fields are skipped along with references: a raw value is a pointer into the
                // spec, and the component made here is handed to the caller, who could keep it
                // longer than the spec lives.
                if (use.made && f.refs.empty() && f.info->kind != FieldKind::Raw) f.info->set(*use.made, f.value);
                const Binding& b = f.value.binding;
                if (f.info->kind == FieldKind::Binding && b.Bound())
                    facts.calls.push_back({o.path, b.text, b.cls, b.handler, b.arg});
            }
            facts.scripts.push_back(std::move(use));
        }
        for (const auto& child : o.children) walk(child);
    };
    for (const auto& r : spec->roots) walk(r);
    return facts;
}

// "ui/card:title" looks in the template "ui/card" for the first object named "title", parents
// before children and the root included. Without a colon it is the root itself. Only a text field
// written in the data is found, so false can also mean that the class's default applies.
bool Resources::RootText(const std::string& path, const std::string& field, std::string& out) {
    size_t colon = path.find(':');
    // With no colon the length is npos, and substr then gives the whole path.
    const std::string file = path.substr(0, colon);
    if (!TemplateExists(file)) return false;
    auto spec = Load(file + ".yaml", false);
    if (!spec->problems.empty() || spec->roots.empty()) return false;
    const ObjectSpec* at = &spec->roots[0];
    if (colon != std::string::npos) {
        const std::string object = path.substr(colon + 1);
        std::function<const ObjectSpec*(const ObjectSpec&)> find = [&](const ObjectSpec& o) -> const ObjectSpec* {
            if (o.name == object) return &o;
            for (const auto& c : o.children)
                if (const ObjectSpec* hit = find(c)) return hit;
            return nullptr;
        };
        at = find(spec->roots[0]);
        if (!at) return false;
    }
    for (const auto& c : at->components)
        for (const auto& f : c.fields)
            if (f.info->name == field && f.info->kind == FieldKind::String) {
                out = f.value.s;
                return true;
            }
    return false;
}

// Makes a free-standing component for each use of the class in the template, with the fields that
// hold no references set. An empty list without an error means that the template does not use the
// class, so the caller has to look at error to tell the two apart.
std::vector<Resources::Configured> Resources::ConfiguredScripts(const std::string& path, const std::string& className,
                                                              std::string& error) {
    std::vector<Configured> out;
    if (!TemplateExists(path)) {
        error = path + ".yaml: not found";
        return out;
    }
    auto spec = Load(path + ".yaml", false);
    if (!spec->problems.empty()) {
        error = JoinProblems(*spec);
        return out;
    }
    std::function<void(const ObjectSpec&)> walk = [&](const ObjectSpec& o) {
        for (const auto& c : o.components) {
            if (c.cls->name != className) continue;
            std::unique_ptr<Component> made = c.cls->make();
            for (const auto& f : c.fields)
                if (f.refs.empty()) f.info->set(*made, f.value);
            out.push_back({o.path, std::move(made)});
        }
        for (const auto& child : o.children) walk(child);
    };
    for (const auto& r : spec->roots) walk(r);
    return out;
}

// Besides reporting, this puts every listed data file into the cache, which TextUses and
// SpriteUses read from. Registered checks come last, when those files are already parsed.
std::vector<std::string> Resources::CheckAll() {
    std::vector<std::string> problems;
    // Without a root the other checks would only repeat the same failure, so this message is
    // returned alone.
    if (!fs::exists(g_root)) return {"data root \"" + g_root + "\" not found"};
    if (FileExists("settings.yaml")) {
        std::string error;
        if (!Settings::Load(PathOf("settings.yaml"), error)) problems.push_back(error);
    } else {
        problems.push_back("settings.yaml: not found");
    }
    std::vector<std::string> files = DataFiles(&problems);
    for (const auto& f : files) Check(f, f.rfind("screens/", 0) == 0, problems);
    // The notes outlive the call for CheckNotes to return, so those of the previous run are
    // removed first.
    g_notes.clear();
    for (const auto& check : Checks()) check(problems, g_notes);
    return problems;
}

namespace {
// Works out the box each text gets without building anything, passing size and scale down the
// tree. parentW and parentH are already scaled, and so are the sizes handed on to the children.
void CollectTexts(const std::string& file, const ObjectSpec& o, float parentW, float parentH, float parentScale,
                  const std::string& path, std::vector<Resources::TextUse>& out) {
    // An object that fills takes the parent's size, any other its own size times the parent's
    // scale; then its own scale applies. A width of 100 at scale 0.5 under a parent scale of 2
    // gives 100 * 2 * 0.5 = 100, and its children get scale 1.
    float w = o.fill ? parentW : o.rect.w * parentScale;
    float h = o.fill ? parentH : o.rect.h * parentScale;
    w *= o.scale;
    h *= o.scale;
    std::string here = path.empty() ? o.name : path + "/" + o.name;
    auto make = [](const ComponentSpec& c) {
        std::unique_ptr<Component> made = c.cls->make();
        for (const auto& f : c.fields)
            if (f.refs.empty()) f.info->set(*made, f.value);
        return made;
    };
    for (const auto& c : o.components) {
        if (!c.cls || c.cls->name != "Text") continue;
        std::unique_ptr<Component> made = make(c);
        auto* t = dynamic_cast<Text*>(made.get());
        if (!t) continue;
        out.push_back({file, here, t->text, t->ja, t->size, t->wrap, w, h, t->fixedBox, {}});
        // Other scripts on the same object may put different words into this text, so their
        // alternatives are listed with it and can be measured against the same box. The text
        // component itself is skipped by address, so a second one on the object still counts.
        for (const auto& other : o.components)
            if (other.cls && &other != &c)
                for (auto& words : make(other)->TextAlternatives()) out.back().alternatives.push_back(std::move(words));
    }
    for (const auto& child : o.children) CollectTexts(file, child, w, h, parentScale * o.scale, here, out);
}
}  // namespace

// Covers just the files in the cache, so they have to be loaded beforehand, as CheckAll does. The
// cache is an ordered map, so the uses come out sorted by file.
std::vector<Resources::TextUse> Resources::TextUses() {
    std::vector<TextUse> uses;
    for (const auto& [file, spec] : Cache())
        for (const auto& root : spec->roots) {
            // Screens fill the canvas; templates go under the stage.
            float w = kCanvasWidth, h = spec->screen ? kCanvasHeight : 1500.0f;
            CollectTexts(file, root, w, h, 1.0f, "", uses);
        }
    return uses;
}

// Reads the list gathered during parsing, from the cached files only. A sprite used by several
// objects appears once for each of them.
std::vector<Resources::SpriteUse> Resources::SpriteUses() {
    std::vector<SpriteUse> uses;
    for (const auto& [file, spec] : Cache())
        for (const auto& [sprite, where] : spec->sprites) uses.push_back({sprite, file, where, 0, 0});
    return uses;
}

}  // namespace engine
