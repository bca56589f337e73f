#include "frontend/interface_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/controls.h"
#include "host/vehicle.h"
#include "runtime/controls.h"

namespace frontend {

namespace {

// Number keys first, then letters away from the driving keys (W, A, S, D) and the pause key.
constexpr std::array<SDL_Keycode, 30> kKeys{
    SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7, SDLK_8, SDLK_9, SDLK_0,
    SDLK_q, SDLK_e, SDLK_r, SDLK_t, SDLK_y, SDLK_u, SDLK_i, SDLK_o, SDLK_p, SDLK_f,
    SDLK_g, SDLK_h, SDLK_j, SDLK_k, SDLK_l, SDLK_z, SDLK_x, SDLK_c, SDLK_v, SDLK_b};
constexpr std::array<std::string_view, 30> kKeyNames{
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Q", "E", "R", "T", "Y",
    "U", "I", "O", "P", "F", "G", "H", "J", "K", "L", "Z", "X", "C", "V", "B"};

constexpr Rgba kButtonEdge = RgbaOf(0xffffff, 200);
constexpr Rgba kButtonHover = RgbaOf(0xffe066);
constexpr Rgba kButtonOff = RgbaOf(0x808080, 160);
constexpr Rgba kKeyBadge = RgbaOf(0x111111, 220);
constexpr Rgba kKeyText = RgbaOf(0xffe066);
constexpr Rgba kSpriteText = RgbaOf(0xffffff, 110);
// A sprite drawn as what it shows rather than by its name: the pumpkin of a counter.
constexpr std::string_view kPumpkinSprite = "Pumpkin";
constexpr Rgba kPumpkinStem = RgbaOf(0x3f6b22);
constexpr Rgba kTrack = RgbaOf(0x000000, 120);
constexpr Rgba kSliderFill = RgbaOf(0x4aa3f0);

// The part of `b` inside `clip` (with no clip, `b`); empty (w or h 0) when they do not meet.
Box Cut(Box b, const Box* clip) {
  if (!clip) return b;
  const float left = std::max(b.x, clip->x), top = std::max(b.y, clip->y);
  const float right = std::min(b.x + b.w, clip->x + clip->w);
  const float bottom = std::min(b.y + b.h, clip->y + clip->h);
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

bool Empty(Box b) {
  return b.w <= 0 || b.h <= 0;
}

bool MiddleInside(Box b, const Box* clip) {
  return !clip || clip->Contains(b.x + b.w / 2, b.y + b.h / 2);
}

bool Inside(Box b, const Box* clip) {
  return !clip || (b.x >= clip->x && b.y >= clip->y && b.x + b.w <= clip->x + clip->w &&
                   b.y + b.h <= clip->y + clip->h);
}

}  // namespace

CanvasFrame CanvasFrame::Fit(float windowWidth, float windowHeight) {
  CanvasFrame f;
  f.scale = std::min(windowWidth / kReferenceWidth, windowHeight / kReferenceHeight);
  f.x = (windowWidth - kReferenceWidth * f.scale) / 2;
  f.y = (windowHeight - kReferenceHeight * f.scale) / 2;
  return f;
}

Point WindowToPicture(float x, float y, int windowW, int windowH, int pictureW, int pictureH) {
  if (windowW <= 0 || windowH <= 0) return {x, y};
  return {x * static_cast<float>(pictureW) / static_cast<float>(windowW),
          y * static_cast<float>(pictureH) / static_cast<float>(windowH)};
}

SDL_Keycode ButtonKey(std::size_t index) {
  return index < kKeys.size() ? kKeys[index] : SDLK_UNKNOWN;
}

std::string_view ButtonKeyName(std::size_t index) {
  return index < kKeyNames.size() ? kKeyNames[index] : std::string_view{};
}

void InterfaceView::CollectCanvases(host::GameObject& o) {
  if (!o.activeInHierarchy()) return;
  if (o.GetComponent<host::Canvas>()) canvases_.push_back(&o);
  for (host::GameObject* child : o.children()) CollectCanvases(*child);
}

namespace {

// A round pumpkin in the image's colour, its ribs and its stem on top.
void DrawPumpkinIcon(Box b, Rgba colour, host::ObjectId id, DrawList& out) {
  const float r = std::min(b.w, b.h) * 0.42f;
  const Point mid{b.x + b.w / 2, b.y + b.h / 2 + r * 0.1f};
  std::array<Point, 8> ring{};
  for (std::size_t k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 0.785398f + 0.392699f;
    ring[k] = {mid.x + std::cos(a) * r * 1.1f, mid.y + std::sin(a) * r};
  }
  out.FillQuad({ring[0], ring[2], ring[4], ring[6]}, colour, "pumpkin icon", id);
  for (std::size_t k = 0; k < 8; k += 2)
    out.FillQuad({mid, ring[k], ring[k + 1], ring[(k + 2) % 8]}, colour, "pumpkin icon", id);
  const Rgba edge{static_cast<std::uint8_t>(colour.r * 0.55f),
                  static_cast<std::uint8_t>(colour.g * 0.55f),
                  static_cast<std::uint8_t>(colour.b * 0.55f), colour.a};
  for (float across : {-0.4f, 0.4f})
    out.AddLine({mid.x + across * r, mid.y - 0.75f * r}, {mid.x + across * r, mid.y + 0.75f * r},
                edge, 1.5f, "pumpkin icon", id);
  const float stem = std::max(2.0f, r * 0.3f);
  out.FillBox({mid.x - stem / 2, mid.y - r - stem * 0.9f, stem, stem * 1.3f}, kPumpkinStem,
              "pumpkin icon", id);
}

}  // namespace

void InterfaceView::DrawImage(const host::Image& image, const Box* clip, DrawList& out) {
  if (!image.enabled) return;
  const Box whole = frame_.ToWindow(image.rect);
  const Box b = Cut(whole, clip);
  if (Empty(b)) return;
  const host::ObjectId id = image.gameObject().id();
  const bool backdrop = image.color.a > 0.05f && !Cover(b);
  if (image.type == host::ImageType::Filled) {
    // A gauge: the empty part dimmed, the full part in the image's colour.
    out.FillBox(b, RgbaOf(0x000000, 90), "gauge", id);
    const Box full = Cut({whole.x, whole.y, whole.w * image.fillAmount(), whole.h}, clip);
    if (!Empty(full)) out.FillBox(full, ToRgba(image.color), "Image", id);
    out.OutlineBox(b, RgbaOf(0xffffff, 120), 1, "gauge", id);
  } else if (image.sprite.name == kPumpkinSprite && Inside(whole, clip)) {
    DrawPumpkinIcon(b, ToRgba(image.color), id, out);
    if (backdrop) backdropsEnd_ = out.size();
    return;
  } else {
    out.FillBox(b, ToRgba(image.color), "Image", id);
  }
  if (backdrop) backdropsEnd_ = out.size();
  if (!image.sprite.empty() && Inside(whole, clip))
    out.AddText({b.x + 3, b.y + b.h - 14, b.w - 6, 12}, image.sprite.name, 11, kSpriteText,
                TextAlign::Left, "sprite", id);
}

void InterfaceView::DrawText(const host::Text& text, const Box* clip, DrawList& out) {
  if (text.text().empty()) return;
  Box b = frame_.ToWindow(text.rect);
  // Letters are not cut: a text shows while its middle is in view.
  if (!MiddleInside(b, clip)) return;
  Cover(b);
  out.AddText(b, text.text(), static_cast<float>(text.fontSize) * frame_.scale, ToRgba(text.color),
              TextAlign::Centre, "Text", text.gameObject().id());
}

void InterfaceView::DrawButton(host::Button& button, const Box* clip, DrawList& out) {
  const Box whole = frame_.ToWindow(button.rect);
  const Box b = Cut(whole, clip);
  if (Empty(b)) return;
  const host::ObjectId id = button.gameObject().id();
  Cover(b);
  if (!button.interactable) {
    out.OutlineBox(b, kButtonOff, 1, "Button", id);
    return;
  }
  // The on-screen driving controls answer the driving keys and take no key of their own.
  if (button.gameObject().GetComponent<host::DrivingControl>()) {
    buttons_.push_back({&button, b, SDLK_UNKNOWN});
    out.OutlineBox(b, kButtonEdge, 1.5f, "Button", id);
    return;
  }
  // Pressed where it shows; a key only while most of it is in view. The keys are given once the
  // whole picture is drawn (GiveKeys), when it is known which buttons another one covers.
  const bool hover = b.Contains(pointerX, pointerY);
  out.OutlineBox(b, hover ? kButtonHover : kButtonEdge, hover ? 3.0f : 1.5f, "Button", id);
  ButtonSpot& spot = buttons_.emplace_back(ButtonSpot{&button, b, SDLK_UNKNOWN});
  if (!MiddleInside(whole, clip)) return;
  spot.badge = out.size();
  Box badge{b.x + b.w - 10, b.y - 10, 22, 20};
  out.FillBox(badge, kKeyBadge, "key", id);
  out.AddText(badge, "", 15, kKeyText, TextAlign::Centre, "key", id);
}

// The keys in drawing order. A button wholly under one drawn after it (a locked mode under its
// lock's cover) gets none: the player cannot see it, and a key must not press what a click
// cannot reach.
void InterfaceView::GiveKeys(DrawList& out) {
  auto within = [](const Box& a, const Box& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
  };
  std::size_t next = 0;
  std::vector<std::size_t> keyed;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    ButtonSpot& s = buttons_[i];
    if (s.badge == ButtonSpot::kNoBadge) continue;
    const bool covered =
        std::any_of(buttons_.begin() + static_cast<std::ptrdiff_t>(i) + 1, buttons_.end(),
                    [&](const ButtonSpot& above) { return within(s.box, above.box); });
    const std::string_view name = covered ? std::string_view{} : ButtonKeyName(next);
    if (!name.empty()) {
      s.key = ButtonKey(next++);
      out.at(s.badge + 1).text = name;
      keyed.push_back(i);
      continue;
    }
    // No key: the badge is left out of the picture.
    out.at(s.badge).color.a = 0;
    out.at(s.badge).label = "hidden key";
    out.at(s.badge + 1).label = "hidden key";
    s.badge = ButtonSpot::kNoBadge;
  }
  // The gamepad's buttons go to the keyed buttons in the same order, the engine start (what
  // starts a level's engine and its clock) first.
  auto starts = [&](std::size_t i) {
    static constexpr std::array<std::string_view, 3> kStart{"EngineStart", "StartGamePlay",
                                                            "startTimer"};
    const host::Button* b = buttons_[i].button.get();
    return b && std::any_of(b->onClick.begin(), b->onClick.end(), [](const auto& o) {
             return std::find(kStart.begin(), kStart.end(), o.operation) != kStart.end();
           });
  };
  std::stable_partition(keyed.begin(), keyed.end(), starts);
  for (std::size_t slot = 0; slot < keyed.size() && slot < kPadSlots; ++slot) {
    ButtonSpot& s = buttons_[keyed[slot]];
    s.padSlot = static_cast<int>(slot);
    if (!padBadges) continue;
    const std::string_view name = PadSlotName(slot);
    out.at(s.badge + 1).text = name;
    // A longer name widens its badge to the left.
    if (name.size() > 1) {
      Box box = out.at(s.badge).box;
      const float w = 12 + 9 * static_cast<float>(name.size());
      box = {box.x + box.w - w, box.y, w, box.h};
      out.at(s.badge).corners = QuadOf(box);
      out.at(s.badge).box = box;
      out.at(s.badge + 1).box = box;
    }
  }
}

void InterfaceView::DrawSlider(host::Slider& slider, const Box* clip, DrawList& out) {
  Box b = frame_.ToWindow(slider.rect);
  // A slider is not cut: it shows while wholly in view.
  if (!Inside(b, clip)) return;
  Cover(b);
  const host::ObjectId id = slider.gameObject().id();
  float range = slider.maxValue - slider.minValue;
  float t = range > 0 ? (slider.value() - slider.minValue) / range : 0;
  out.FillBox(b, kTrack, "Slider", id);
  out.FillBox({b.x, b.y, b.w * t, b.h}, kSliderFill, "Slider", id);
  float knob = std::max(6.0f, b.h);
  out.FillBox({b.x + b.w * t - knob / 4, b.y - 2, knob / 2, b.h + 4}, RgbaOf(0xffffff),
              "Slider knob", id);
  if (slider.interactable) sliders_.push_back({&slider, b});
}

void InterfaceView::DrawTree(host::GameObject& o, bool root, const Box* clip, DrawList& out) {
  if (!o.activeInHierarchy()) return;
  // A canvas inside a canvas draws in its own turn.
  if (!root && o.GetComponent<host::Canvas>()) return;
  // A list's content shows only what lies in the list's viewport.
  Box cut;
  for (std::size_t k = 0; k < listContents_.size(); ++k)
    if (listContents_[k] == o.id()) {
      cut = Cut(lists_[k].box, clip);
      clip = &cut;
      break;
    }
  for (const auto& c : o.components())
    if (auto* image = dynamic_cast<const host::Image*>(c.get())) DrawImage(*image, clip, out);
  for (const auto& c : o.components())
    if (auto* slider = dynamic_cast<host::Slider*>(c.get())) DrawSlider(*slider, clip, out);
  for (const auto& c : o.components())
    if (auto* text = dynamic_cast<const host::Text*>(c.get())) DrawText(*text, clip, out);
  for (const auto& c : o.components())
    if (auto* button = dynamic_cast<host::Button*>(c.get())) DrawButton(*button, clip, out);
  for (host::GameObject* child : o.children()) DrawTree(*child, false, clip, out);
}

void InterfaceView::Draw(runtime::World& world, CanvasFrame frame, DrawList& out) {
  frame_ = frame;
  canvases_.clear();
  buttons_.clear();
  sliders_.clear();
  lists_.clear();
  listContents_.clear();
  covered_.clear();
  backdropsEnd_ = 0;
  for (const host::scroll_lists::ListOnScreen& l : host::scroll_lists::Lists()) {
    const host::GameObject* content = l.content.get();
    if (!content || l.viewport.w <= 0 || l.viewport.h <= 0) continue;
    lists_.push_back({l.list, frame_.ToWindow(l.viewport), l.content});
    listContents_.push_back(content->id());
  }
  for (host::GameObject* root : world.sceneRoots()) CollectCanvases(*root);
  for (host::GameObject* root : world.keptRoots()) CollectCanvases(*root);
  // By sort order, scene order among equals (an insertion sort: a handful of canvases, and no
  // buffer to allocate).
  auto order = [](const host::GameObject* o) { return o->GetComponent<host::Canvas>()->sortOrder; };
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0 && order(canvases_[j - 1]) > order(canvases_[j]); --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  for (host::GameObject* canvas : canvases_) DrawTree(*canvas, true, nullptr, out);
  GiveKeys(out);
}

const ButtonSpot* InterfaceView::ButtonAt(float x, float y) const {
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
    if (it->button && it->box.Contains(x, y)) return &*it;
  return nullptr;
}

const ButtonSpot* InterfaceView::ButtonForKey(SDL_Keycode key) const {
  if (key == SDLK_UNKNOWN) return nullptr;
  for (const ButtonSpot& s : buttons_)
    if (s.key == key && s.button) return &s;
  return nullptr;
}

const ButtonSpot* InterfaceView::ButtonForPadSlot(int slot) const {
  if (slot < 0) return nullptr;
  for (const ButtonSpot& s : buttons_)
    if (s.padSlot == slot && s.button) return &s;
  return nullptr;
}

bool InterfaceView::Cover(Box b) {
  const float canvas = kReferenceWidth * kReferenceHeight * frame_.scale * frame_.scale;
  if (b.w * b.h >= canvas / 2) return false;
  covered_.push_back(b);
  return true;
}

// The canvas cut into cells along every covered box's edges; the largest run of free cells
// found row by row (the largest box under a histogram, its columns of unequal widths).
Box InterfaceView::FreeArea() const {
  const Box canvas{frame_.x, frame_.y, kReferenceWidth * frame_.scale,
                   kReferenceHeight * frame_.scale};
  if (covered_.empty()) return canvas;
  std::vector<float> xs{canvas.x, canvas.x + canvas.w}, ys{canvas.y, canvas.y + canvas.h};
  auto within = [](float v, float lo, float hi) { return std::clamp(v, lo, hi); };
  for (const Box& b : covered_) {
    xs.push_back(within(b.x, canvas.x, canvas.x + canvas.w));
    xs.push_back(within(b.x + b.w, canvas.x, canvas.x + canvas.w));
    ys.push_back(within(b.y, canvas.y, canvas.y + canvas.h));
    ys.push_back(within(b.y + b.h, canvas.y, canvas.y + canvas.h));
  }
  for (auto* v : {&xs, &ys}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  const std::size_t cols = xs.size() - 1, rows = ys.size() - 1;
  std::vector<float> height(cols, 0);
  Box best = canvas;
  float bestArea = -1;
  struct Bar {
    std::size_t start;
    float h;
  };
  std::vector<Bar> stack;
  for (std::size_t r = 0; r < rows; ++r) {
    const float cy = (ys[r] + ys[r + 1]) / 2;
    for (std::size_t c = 0; c < cols; ++c) {
      const float cx = (xs[c] + xs[c + 1]) / 2;
      const bool taken = std::any_of(covered_.begin(), covered_.end(),
                                     [&](const Box& b) { return b.Contains(cx, cy); });
      height[c] = taken ? 0 : height[c] + (ys[r + 1] - ys[r]);
    }
    stack.clear();
    for (std::size_t c = 0; c <= cols; ++c) {
      const float h = c < cols ? height[c] : 0;
      std::size_t start = c;
      while (!stack.empty() && stack.back().h >= h) {
        const Bar bar = stack.back();
        stack.pop_back();
        const float area = (xs[c] - xs[bar.start]) * bar.h;
        if (area > bestArea) {
          bestArea = area;
          best = {xs[bar.start], ys[r + 1] - bar.h, xs[c] - xs[bar.start], bar.h};
        }
        start = bar.start;
      }
      stack.push_back({start, h});
    }
  }
  return best;
}

const ListSpot* InterfaceView::ListAt(float x, float y) const {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if (it->list && it->box.Contains(x, y)) return &*it;
  return nullptr;
}

const SliderSpot* InterfaceView::SliderAt(float x, float y) const {
  for (auto it = sliders_.rbegin(); it != sliders_.rend(); ++it)
    if (it->slider && it->box.Contains(x, y)) return &*it;
  return nullptr;
}

void SlideTo(runtime::World& world, host::Slider& slider, Box box, float x) {
  float t = box.w > 0 ? std::clamp((x - box.x) / box.w, 0.0f, 1.0f) : 0;
  runtime::MoveSlider(world, slider, slider.minValue + t * (slider.maxValue - slider.minValue));
}

}  // namespace frontend
