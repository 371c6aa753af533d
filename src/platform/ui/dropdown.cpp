#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/core/object.h"
#include "platform/render/reference_layout.h"
#include "platform/ui/ui_system.h"

namespace ac {

void Dropdown::SetValue(int v) {
    const int old = value_;
    SetValueWithoutNotify(v);
    if (value_ != old) onValueChanged.Fire(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = options.empty() ? 0 : Clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
}

const std::string& Dropdown::captionText() const {
    static const std::string none;
    if (value_ < 0 || value_ >= static_cast<int>(options.size())) return none;
    return options[static_cast<std::size_t>(value_)];
}

void Dropdown::Show() {
    if (options.empty()) return;
    expanded_ = true;
    if (World* world = World::CurrentOrNull()) {
        UISystem& ui = world->ui();
        if (ui.open_ && ui.open_.get() != this) ui.open_->Hide();
        ui.open_ = Ref<Dropdown>(this);
    }
}

void Dropdown::Hide() {
    expanded_ = false;
    if (World* world = World::CurrentOrNull()) {
        UISystem& ui = world->ui();
        if (ui.open_.get() == this) ui.open_.Reset();
    }
}

float Dropdown::ItemHeight() const {
    if (itemHeight > 0.0f) return itemHeight;
    auto rect = gameObject().GetBehaviour<UIRect>();
    return rect ? std::max(1.0f, rect->worldRect().height) : 30.0f;
}

UIRectArea Dropdown::ListArea() const {
    auto rect = gameObject().GetBehaviour<UIRect>();
    const UIRectArea own = rect ? rect->worldRect() : UIRectArea{};
    const float h = ItemHeight() * static_cast<float>(options.size());
    // Below the dropdown when it fits on the layout, otherwise above it.
    if (own.y - h >= 0.0f || own.y + own.height + h > kReferenceHeight) return {own.x, own.y - h, own.width, h};
    return {own.x, own.y + own.height, own.width, h};
}

UIRectArea Dropdown::ItemArea(int index) const {
    const UIRectArea list = ListArea();
    const float h = ItemHeight();
    return {list.x, list.y + list.height - h * static_cast<float>(index + 1), list.width, h};
}

}  // namespace ac
