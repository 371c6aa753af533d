#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/ui/color_block.h"
#include "platform/ui/ui_rect.h"

namespace ac {

// A closed dropdown shows the chosen option; a click opens the list of
// options below it (above it when there is no room), a click on an option
// chooses it, a click anywhere else closes the list.
class Dropdown final : public BehaviourOf<Dropdown> {
public:
    bool interactable = true;
    ColorBlock colors;
    std::vector<std::string> options;
    int fontSize = 14;
    Color textColor{0.196f, 0.196f, 0.196f, 1.0f};
    Color listColor{1.0f, 1.0f, 1.0f, 1.0f};
    float itemHeight = 0.0f;  // reference pixels per option in the list; 0 = the dropdown's height
    Event<int> onValueChanged;

    int value() const { return value_; }
    // Clamped to the options; fires onValueChanged when the value changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    const std::string& captionText() const;  // the shown option ("" without options)

    bool isExpanded() const { return expanded_; }
    void Show();
    void Hide();
    // The list rectangle and one option's row while expanded (reference layout).
    UIRectArea ListArea() const;
    UIRectArea ItemArea(int index) const;
    float ItemHeight() const;

private:
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace ac
