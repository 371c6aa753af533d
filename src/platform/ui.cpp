#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ac {

// ---------------------------------------------------------------- UTF-8

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CodePointCount(const std::string& s) {
  int n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// Byte offset of code point `index` (clamped to the end).
std::size_t ByteOffset(const std::string& s, int index) {
  std::size_t i = 0;
  for (int n = 0; n < index && i < s.size(); ++n) {
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
  }
  return i;
}

// Splits into code points (malformed bytes pass through one by one).
std::vector<std::string> CodePoints(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i + 1;
    while (j < s.size() && IsContinuation(s[j])) ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

template <class I>
void ForEachHandler(GameObject& object, void (*call)(I&, const PointerEventData*), const PointerEventData* event) {
  for (Behaviour* b : object.behaviours()) {
    if (!b->isActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<I*>(b)) call(*handler, event);
  }
}

template <class I>
bool HasHandler(const GameObject& object) {
  for (Behaviour* b : object.behaviours()) {
    if (b->isActiveAndEnabled() && dynamic_cast<I*>(b)) return true;
  }
  return false;
}

template <class T>
Ref<T> Enabled(const GameObject& object) {
  Ref<T> r = object.GetBehaviour<T>();
  return (r && r->isActiveAndEnabled()) ? r : Ref<T>();
}

bool IsSelectable(const GameObject& object) {
  if (auto b = Enabled<Button>(object)) return b->interactable;
  if (auto d = Enabled<Dropdown>(object)) return d->interactable;
  if (auto f = Enabled<InputField>(object)) return f->interactable;
  return false;
}

bool TakesPointer(const GameObject& object) {
  return HasHandler<IPointerDownHandler>(object) || HasHandler<IPointerUpHandler>(object) ||
         HasHandler<IPointerClickHandler>(object) || Enabled<Button>(object) || Enabled<Dropdown>(object) ||
         Enabled<InputField>(object);
}

// The first object from `hit` up through its parents that passes `test`.
template <class Test>
GameObject* Upwards(GameObject* hit, Test test) {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (test(*o)) return o;
  }
  return nullptr;
}

bool IsRaycastTarget(const GameObject& object) {
  if (auto i = Enabled<Image>(object); i && i->raycastTarget) return true;
  if (auto t = Enabled<Text>(object); t && t->raycastTarget) return true;
  return Enabled<Dropdown>(object) || Enabled<InputField>(object);
}

bool IsUIObject(const GameObject& object) {
  if (!Enabled<UIRect>(object)) return false;
  return Enabled<Image>(object) || Enabled<Text>(object) || Enabled<Button>(object) || Enabled<Dropdown>(object) ||
         Enabled<InputField>(object);
}

void Collect(GameObject& object, int canvasOrder, std::vector<std::pair<int, GameObject*>>& out) {
  if (!object.activeInHierarchy()) return;
  if (auto canvas = Enabled<Canvas>(object)) canvasOrder = canvas->sortingOrder;
  if (IsUIObject(object)) out.emplace_back(canvasOrder, &object);
  for (GameObject* child : object.children()) Collect(*child, canvasOrder, out);
}

}  // namespace

// ---------------------------------------------------------------- layout

UIRectArea UIRect::worldRect() const {
  const Transform& t = transform();
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const float fx = (i == 1 || i == 2) ? 1.0f : 0.0f;
    const float fy = (i >= 2) ? 1.0f : 0.0f;
    const Vec3 p = t.TransformPoint(Vec3{(fx - pivot.x) * size.x, (fy - pivot.y) * size.y, 0.0f});
    if (i == 0 || p.x < minX) minX = p.x;
    if (i == 0 || p.x > maxX) maxX = p.x;
    if (i == 0 || p.y < minY) minY = p.y;
    if (i == 0 || p.y > maxY) maxY = p.y;
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool UIContains(const GameObject& object, Vec2 point) {
  auto rect = object.GetBehaviour<UIRect>();
  if (!rect) return false;
  const Vec3 local = object.transform().InverseTransformPoint(Vec3{point.x, point.y, object.transform().position().z});
  const float left = -rect->pivot.x * rect->size.x, bottom = -rect->pivot.y * rect->size.y;
  const float x0 = std::min(left, left + rect->size.x), x1 = std::max(left, left + rect->size.x);
  const float y0 = std::min(bottom, bottom + rect->size.y), y1 = std::max(bottom, bottom + rect->size.y);
  return local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y1;
}

std::vector<GameObject*> UIObjectsInDrawOrder() {
  std::vector<std::pair<int, GameObject*>> found;
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return {};
  SceneManager& scenes = engine->scenes();
  // The persistent scene after the current one: what survives loads (ad
  // panels, the splash) draws over the scene at equal canvas order.
  for (Scene* scene : {&scenes.current(), &scenes.persistent()}) {
    for (GameObject* root : scene->rootObjects()) Collect(*root, 0, found);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<GameObject*> out;
  out.reserve(found.size());
  for (auto& [order, object] : found) out.push_back(object);
  return out;
}

// ---------------------------------------------------------------- dropdown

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
  if (Engine* engine = Engine::CurrentOrNull()) {
    UISystem& ui = engine->ui();
    if (ui.open_ && ui.open_.get() != this) ui.open_->Hide();
    ui.open_ = Ref<Dropdown>(this);
  }
}

void Dropdown::Hide() {
  expanded_ = false;
  if (Engine* engine = Engine::CurrentOrNull()) {
    UISystem& ui = engine->ui();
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

// ---------------------------------------------------------------- input field

std::string InputField::Filter(const std::string& utf8, int roomLeft) const {
  std::string out;
  // The text as it would read with `out` inserted at the caret: what a
  // number field accepts depends on what is already there.
  const std::size_t at = ByteOffset(text_, caret_);
  const std::string before = text_.substr(0, at), after = text_.substr(at);
  for (const std::string& cp : CodePoints(utf8)) {
    if (roomLeft == 0) break;
    if (cp == "\n" || cp == "\r" || cp == "\t") continue;
    if (contentType != InputContentType::Standard) {
      const char c = cp.size() == 1 ? cp[0] : '\0';
      const std::string sofar = before + out;
      const bool atStart = sofar.empty();
      bool ok = c >= '0' && c <= '9';
      if (c == '-' && atStart && (after.empty() || after[0] != '-')) ok = true;
      if (contentType == InputContentType::DecimalNumber && (c == '.' || c == ',')) {
        const std::string all = sofar + after;
        ok = all.find('.') == std::string::npos && all.find(',') == std::string::npos;
      }
      if (!ok) continue;
    }
    out += cp;
    if (roomLeft > 0) --roomLeft;
  }
  return out;
}

void InputField::Insert(const std::string& utf8) {
  if (utf8.empty()) return;
  const int room = characterLimit > 0 ? std::max(0, characterLimit - CodePointCount(text_)) : -1;
  const std::string accepted = Filter(utf8, room);
  if (accepted.empty()) return;
  text_.insert(ByteOffset(text_, caret_), accepted);
  caret_ += CodePointCount(accepted);
  onValueChanged.Fire(text_);
}

void InputField::Backspace() {
  if (caret_ <= 0) return;
  const std::size_t from = ByteOffset(text_, caret_ - 1), to = ByteOffset(text_, caret_);
  text_.erase(from, to - from);
  --caret_;
  onValueChanged.Fire(text_);
}

void InputField::Delete() {
  if (caret_ >= CodePointCount(text_)) return;
  const std::size_t from = ByteOffset(text_, caret_), to = ByteOffset(text_, caret_ + 1);
  text_.erase(from, to - from);
  onValueChanged.Fire(text_);
}

void InputField::MoveCaret(int delta) { SetCaretPosition(caret_ + delta); }

void InputField::SetCaretPosition(int position) { caret_ = Clamp(position, 0, CodePointCount(text_)); }

void InputField::SetTextWithoutNotify(const std::string& text) {
  text_.clear();
  caret_ = 0;
  const int room = characterLimit > 0 ? characterLimit : -1;
  text_ = Filter(text, room);
  caret_ = CodePointCount(text_);
}

void InputField::SetText(const std::string& text) {
  const std::string old = text_;
  SetTextWithoutNotify(text);
  if (text_ != old) onValueChanged.Fire(text_);
}

void InputField::Focus() {
  focused_ = true;
  caret_ = CodePointCount(text_);
}

void InputField::EndEdit() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Fire(text_);
}

// ---------------------------------------------------------------- dispatcher

UISystem::PointerState& UISystem::Pointer(int id) {
  for (PointerState& p : pointers_) {
    if (p.id == id) return p;
  }
  pointers_.push_back(PointerState{id, {}, {}, false, {}});
  return pointers_.back();
}

std::vector<Ref<GameObject>> UISystem::RaycastAll(Vec2 point) const {
  std::vector<Ref<GameObject>> hits;
  const std::vector<GameObject*> order = UIObjectsInDrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (IsRaycastTarget(**it) && UIContains(**it, point)) hits.emplace_back(*it);
  }
  return hits;
}

Ref<GameObject> UISystem::Raycast(Vec2 point) const {
  const std::vector<GameObject*> order = UIObjectsInDrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (IsRaycastTarget(**it) && UIContains(**it, point)) return Ref<GameObject>(*it);
  }
  return {};
}

void UISystem::SetSelectedGameObject(Ref<GameObject> object) {
  if (object == selected_ && object) return;
  if (GameObject* old = selected_.get(); old && selected_) {
    selected_.Reset();
    if (auto field = old->GetBehaviour<InputField>()) field->EndEdit();
    for (Behaviour* b : old->behaviours()) {
      if (auto* h = dynamic_cast<IDeselectHandler*>(b); h && b->isActiveAndEnabled()) h->OnDeselect();
    }
  }
  selected_ = object;
  if (GameObject* now = selected_ ? selected_.get() : nullptr) {
    if (auto field = Enabled<InputField>(*now); field && field->interactable) field->Focus();
    for (Behaviour* b : now->behaviours()) {
      if (auto* h = dynamic_cast<ISelectHandler*>(b); h && b->isActiveAndEnabled()) h->OnSelect();
    }
  }
}

bool UISystem::IsPressed(const GameObject& object) const {
  for (const PointerState& p : pointers_) {
    if (p.down && p.press && p.press.get() == &object) return true;
  }
  return false;
}

bool UISystem::IsHovered(const GameObject& object) const { return hover_ && hover_.get() == &object; }

bool UISystem::DropdownTakes(PointerState& pointer) {
  if (!open_ || !open_->isExpanded()) return false;
  Ref<Dropdown> dropdown = open_;
  const int count = static_cast<int>(dropdown->options.size());
  for (int i = 0; i < count; ++i) {
    if (dropdown->ItemArea(i).Contains(pointer.position)) {
      dropdown->Hide();
      dropdown->SetValue(i);
      return true;
    }
  }
  // A press anywhere else closes the list and goes no further.
  dropdown->Hide();
  return true;
}

void UISystem::PointerDown(PointerState& pointer) {
  pointer.down = true;
  pointer.pressPosition = pointer.position;
  pointer.press.Reset();
  if (DropdownTakes(pointer)) return;

  Ref<GameObject> hitRef = Raycast(pointer.position);
  GameObject* hit = hitRef ? hitRef.get() : nullptr;
  GameObject* selectable = Upwards(hit, [](const GameObject& o) { return IsSelectable(o); });
  SetSelectedGameObject(selectable ? Ref<GameObject>(selectable) : Ref<GameObject>());

  GameObject* target = Upwards(hit, [](const GameObject& o) { return TakesPointer(o); });
  if (!target) return;
  pointer.press = Ref<GameObject>(target);
  PointerEventData event{pointer.id, pointer.position, pointer.pressPosition, pointer.press, hitRef};
  ForEachHandler<IPointerDownHandler>(
      *target, [](IPointerDownHandler& h, const PointerEventData* e) { h.OnPointerDown(*e); }, &event);
}

void UISystem::PointerUp(PointerState& pointer) {
  if (!pointer.down) return;
  pointer.down = false;
  Ref<GameObject> press = pointer.press;
  pointer.press.Reset();
  if (!press) return;

  Ref<GameObject> hitRef = Raycast(pointer.position);
  PointerEventData event{pointer.id, pointer.position, pointer.pressPosition, press, hitRef};
  ForEachHandler<IPointerUpHandler>(
      *press, [](IPointerUpHandler& h, const PointerEventData* e) { h.OnPointerUp(*e); }, &event);

  // A click: released over the object that took the press.
  GameObject* target = Upwards(hitRef ? hitRef.get() : nullptr, [](const GameObject& o) { return TakesPointer(o); });
  if (!press || target != press.get()) return;
  if (auto button = Enabled<Button>(*target); button && button->interactable) button->onClick.Fire();
  if (!press) return;
  if (auto dropdown = Enabled<Dropdown>(*target); dropdown && dropdown->interactable) {
    if (dropdown->isExpanded()) {
      dropdown->Hide();
    } else {
      dropdown->Show();
    }
  }
  if (!press) return;
  ForEachHandler<IPointerClickHandler>(
      *target, [](IPointerClickHandler& h, const PointerEventData* e) { h.OnPointerClick(*e); }, &event);
}

void UISystem::EditSelected(Input& input) {
  if (!selected_) return;
  auto field = Enabled<InputField>(*selected_);
  if (!field || !field->interactable || !field->isFocused()) return;
  if (input.GetKeyDown(Key::Backspace)) field->Backspace();
  if (input.GetKeyDown(Key::Delete)) field->Delete();
  if (input.GetKeyDown(Key::LeftArrow)) field->MoveCaret(-1);
  if (input.GetKeyDown(Key::RightArrow)) field->MoveCaret(1);
  if (input.GetKeyDown(Key::Home)) field->SetCaretPosition(0);
  if (input.GetKeyDown(Key::End)) field->SetCaretPosition(1 << 30);
  field->Insert(input.inputString());
  if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::KeypadEnter)) {
    field->EndEdit();
    if (selected_ && selected_.get() == &field->gameObject()) SetSelectedGameObject({});
  }
}

void UISystem::ProcessFrame(Input& input) {
  if (open_ && !open_->isActiveAndEnabled()) {
    open_->Hide();
    open_.Reset();
  }
  for (const PointerEvent& e : input.pointerEvents()) {
    PointerState& pointer = Pointer(e.pointerId);
    pointer.position = e.position;
    if (e.pointerId == kMousePointerId) mouse_ = e.position;
    switch (e.type) {
      case PointerEvent::Type::Down:
        PointerDown(pointer);
        break;
      case PointerEvent::Type::Up:
        PointerUp(pointer);
        break;
      case PointerEvent::Type::Move:
        break;
    }
  }
  // Lifted touches are forgotten; the mouse keeps its place for hovering.
  std::erase_if(pointers_, [](const PointerState& p) { return !p.down && p.id != kMousePointerId; });

  EditSelected(input);
  NavigateFocus(input);

  hover_.Reset();
  if (mouse_.x >= 0.0f) {
    Ref<GameObject> hit = Raycast(mouse_);
    if (GameObject* target = Upwards(hit ? hit.get() : nullptr, [](const GameObject& o) { return TakesPointer(o); })) {
      hover_ = Ref<GameObject>(target);
    }
  }

  if (selected_) {
    GameObject& object = *selected_;
    if (object.activeInHierarchy()) {
      for (Behaviour* b : object.behaviours()) {
        if (auto* h = dynamic_cast<IUpdateSelectedHandler*>(b); h && b->isActiveAndEnabled()) h->OnUpdateSelected();
      }
    }
  }
}

void UISystem::CancelPress(int pointerId) {
  for (PointerState& p : pointers_) {
    if (p.id == pointerId) p.press.Reset();
  }
}

bool UISystem::IsPointerDown(int pointerId) const {
  for (const PointerState& p : pointers_) {
    if (p.id == pointerId && p.down) return true;
  }
  return false;
}

void UISystem::Reset() {
  focus_.Reset();
  pointers_.clear();
  selected_.Reset();
  if (open_) open_->Hide();
  open_.Reset();
  hover_.Reset();
  mouse_ = {-1.0f, -1.0f};
}

}  // namespace ac
