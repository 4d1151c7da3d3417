#include "platform/Registry.h"

namespace engine {

// The engine's widgets, registered before any script can look them up.
void RegisterImageWidget();
void RegisterRawImageWidget();
void RegisterTextWidget();
void RegisterButtonWidget();
void RegisterSliderWidget();
void RegisterAnimationWidget();
void RegisterPanelsWidget();

namespace {
// Sources as the checker prints them: from the top of the tree, as this file sits in it.
std::string Relative(const std::string& source) {
    static const std::string self = __FILE__;
    static const std::string root = self.substr(0, self.size() - std::string("platform/Registry.cpp").size());
    return source.rfind(root, 0) == 0 ? source.substr(root.size()) : source;
}
}  // namespace

Registry& Registry::Get() {
    static Registry registry;
    static bool widgets = false;
    if (!widgets) {
        widgets = true;
        RegisterImageWidget();
        RegisterRawImageWidget();
        RegisterTextWidget();
        RegisterButtonWidget();
        RegisterSliderWidget();
        RegisterAnimationWidget();
        RegisterPanelsWidget();
    }
    return registry;
}

void Registry::Add(ClassInfo info) {
    std::string name = info.name;
    auto owned = std::make_unique<ClassInfo>(std::move(info));
    if (owned->type) byType_[*owned->type] = owned.get();
    std::unique_ptr<ClassInfo>& slot = classes_[name];
    if (slot) {
        // The same class again (a test re-registering) is a replacement; another is a clash.
        if (slot->type && owned->type && *slot->type != *owned->type)
            conflicts_.push_back("script name '" + name + "' is registered by two classes, in " + Relative(slot->source) +
                                 " and in " + Relative(owned->source) + "; the later silently replaces the earlier");
        replaced_.push_back(std::move(slot));
        ++version_;
    }
    slot = std::move(owned);
}

const ClassInfo* Registry::Find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::FindByType(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> names;
    for (const auto& [n, _] : classes_) names.push_back(n);
    return names;
}

}  // namespace engine
