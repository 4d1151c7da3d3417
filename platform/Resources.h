#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Object.h"
#include "platform/Registry.h"

namespace engine {

struct ClassInfo;
class DrawContext;

// Data files under the data root: screens ("screens/<name>.yaml"), templates ("<path>.yaml",
// e.g. "GameScenes/park"), sprites and sounds by path.
class Resources {
public:
    static void SetDataRoot(const std::string& root);
    static const std::string& DataRoot();
    static std::string PathOf(const std::string& resource);
    static bool FileExists(const std::string& resource);
    // A sprite may be named without its extension ("icons/icon5"): .svg, then .png.
    static std::string ResolveSprite(const std::string& sprite);

    static bool TemplateExists(const std::string& path);
    // Every template under the data root, sorted ("GameScenes/park", "about/Item23", ...).
    static std::vector<std::string> Templates();
    // Creates the template under the parent at local position zero and scale one. On a missing
    // or broken template nothing is created, the result is invalid and `error` says why.
    static Obj Instantiate(const std::string& path, Obj parent, std::string* error = nullptr);
    // Called with the file and the root of every template built, once its fields are set and
    // before any script starts: for checks a game makes of what its data configured.
    static void AddBuiltHook(std::function<void(const std::string& file, Obj root)> hook);
    // What the template would draw into the context if created under a parent placed at
    // `parent` with `scale` canvas units per local unit, as it stands in its file (objects
    // shown there, before any script runs): its pictures, for rasterising ahead of need.
    // Nothing is created. False, with nothing drawn, for a missing or broken template.
    static bool DrawTemplate(const std::string& path, const Rect& parent, float scale, DrawContext& out);
    // Builds a screen's objects as roots of the world (used by the world's screen loader).
    static bool BuildScreen(const std::string& name, std::string& error);
    // Whether BuildScreen would succeed (the file parses, every name resolves); else why not.
    static bool CanBuildScreen(const std::string& name, std::string& error);
    static bool ScreenExists(const std::string& name);

    // Parses every screen and template, resolving every class, field, binding and object
    // reference; every problem found, one line each ("file: object 'x': ...").
    static std::vector<std::string> CheckAll();
    // Parse one file; problems appended.
    static void Check(const std::string& file, bool screen, std::vector<std::string>& problems);
    // Sprites referenced by every loaded file, with the largest size each is shown at.
    struct SpriteUse {
        std::string sprite, file, object;
        int w, h;
    };
    static std::vector<SpriteUse> SpriteUses();

    // Every text label of every loaded file, with the size of its box on the canvas (a
    // template's root is taken as placed on the stage): for checks that every text fits.
    struct TextUse {
        std::string file, object;
        std::string text, ja;
        int size;
        bool wrap;
        float w, h;
        bool fixedBox;
        // Words other components of the object may give the label (a caption that follows
        // the game state), English and Japanese.
        std::vector<std::pair<std::string, std::string>> alternatives;
    };
    static std::vector<TextUse> TextUses();

    // Checks of the game's own (every location of the travel table exists, ...), run by CheckAll.
    // Notes are things not yet there that are not faults (a script still to be written).
    static void AddCheck(std::function<void(std::vector<std::string>& problems, std::vector<std::string>& notes)> check);
    static const std::vector<std::string>& CheckNotes();

    static void ClearCache();

    // What a data file holds, for the game's own checks of its wiring: each script with the
    // fields the file sets, and each binding with the object it sits on.
    struct ScriptUse {
        std::string object;
        const ClassInfo* cls = nullptr;
        std::vector<std::string> fieldsSet;
        // A copy of the script with the file's plain values set (object references left
        // unset), for checks that read what the file says; nothing runs on it.
        std::shared_ptr<Component> made;
        // Per object-reference field the file sets, the paths of the objects it names.
        std::vector<std::pair<std::string, std::vector<std::string>>> refs;
    };
    struct CallUse {
        std::string object;
        std::string text;
        const ClassInfo* cls = nullptr;
        const HandlerInfo* handler = nullptr;
        HandlerArg arg;
    };
    struct FileFacts {
        std::vector<ScriptUse> scripts;
        std::vector<CallUse> calls;
    };
    static FileFacts Facts(const std::string& file, bool screen);
    // Detached copies of every `className` script of a template, in tree order, each with the
    // fields its file sets (object references left unset) and its object's path: tables the
    // game keeps as data (the hint cards) are read without building anything. Empty, with
    // `error` saying why, for a missing or broken template.
    struct Configured {
        std::string object;
        std::unique_ptr<Component> script;
    };
    // A text field of a script on a template's root ("GameScenes/scene2") or on one of its
    // objects ("GameScenes/shed:up_box") as its file writes it: data that other data quotes (a
    // lock's solution in a hint). False when the template, object or field is not there.
    static bool RootText(const std::string& path, const std::string& field, std::string& out);
    static std::vector<Configured> ConfiguredScripts(const std::string& path, const std::string& className,
                                                     std::string& error);
    // Every screen and template file, relative to the data root, sorted.
    static std::vector<std::string> Files();
};

}  // namespace engine
