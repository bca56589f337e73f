#include "frontend/painter.h"

#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cfloat>
#include <system_error>

namespace frontend {

namespace {

// The game's typeface when the system has it; Dear ImGui's own small font otherwise.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kSmallFont = 18;
constexpr float kLargeFont = 44;

ImU32 Pack(Rgba c) {
  return IM_COL32(c.r, c.g, c.b, c.a);
}

// Marks the place in Dear ImGui's list where a box is filled straight by SDL: the software
// renderer fills an upright box far faster than it rasterises two triangles.
void FillBoxMark(const ImDrawList*, const ImDrawCmd*) {}

bool Upright(const DrawCmd& d) {
  const auto& q = d.corners;
  return q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
}

}  // namespace

std::unique_ptr<Painter> Painter::Create(SDL_Renderer* renderer, std::string& error) {
  std::unique_ptr<Painter> p(new Painter());
  p->renderer_ = renderer;
  IMGUI_CHECKVERSION();
  p->imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(p->imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendRendererName = "busgame software renderer";
  std::error_code ec;
  if (std::filesystem::is_regular_file(kFontFile, ec)) {
    p->small_ = io.Fonts->AddFontFromFileTTF(kFontFile, kSmallFont);
    p->large_ = io.Fonts->AddFontFromFileTTF(kFontFile, kLargeFont);
  }
  if (!p->small_ || !p->large_) p->small_ = p->large_ = io.Fonts->AddFontDefault();
  unsigned char* texels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&texels, &w, &h);
  p->fontTexture_ =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!p->fontTexture_) {
    error = std::string("cannot make the font texture: ") + SDL_GetError();
    return nullptr;
  }
  SDL_UpdateTexture(p->fontTexture_, nullptr, texels, w * 4);
  SDL_SetTextureBlendMode(p->fontTexture_, SDL_BLENDMODE_BLEND);
  io.Fonts->SetTexID(static_cast<ImTextureID>(p->fontTexture_));
  return p;
}

Painter::~Painter() {
  if (imgui_) ImGui::DestroyContext(imgui_);
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
  if (background_) SDL_DestroyTexture(background_);
}

void Painter::DrawText(const DrawCmd& d) {
  ImFont* font = d.size <= kSmallFont * 1.3f ? small_ : large_;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const char* begin = d.text.data();
  const char* end = begin + d.text.size();
  const ImU32 col = Pack(d.color);
  const float scale = d.size / font->FontSize;
  const float wrap = std::max(d.box.w, d.size);
  // Lines as they wrap inside the box, drawn centred (or from the left edge), the block
  // centred in the box's height.
  auto forEachLine = [&](auto&& f) {
    const char* s = begin;
    while (s < end) {
      const char* lineEnd = font->CalcWordWrapPositionA(scale, s, end, wrap);
      if (lineEnd == s) lineEnd = s + 1;
      const char* newline =
          static_cast<const char*>(memchr(s, '\n', static_cast<size_t>(lineEnd - s)));
      if (newline) lineEnd = newline;
      f(s, lineEnd);
      s = lineEnd;
      while (s < end && (*s == ' ' || *s == '\n')) {
        if (*s == '\n') {
          ++s;
          break;
        }
        ++s;
      }
    }
  };
  int lines = 0;
  forEachLine([&](const char*, const char*) { ++lines; });
  const float lineHeight = d.size;
  float y = d.align == TextAlign::Centre ? d.box.y + (d.box.h - lines * lineHeight) / 2 : d.box.y;
  forEachLine([&](const char* s, const char* e) {
    float x = d.box.x;
    if (d.align == TextAlign::Centre) {
      ImVec2 size = font->CalcTextSizeA(d.size, FLT_MAX, 0, s, e);
      x += (d.box.w - size.x) / 2;
    }
    dl->AddText(font, d.size, ImVec2(x, y), col, s, e);
    y += lineHeight;
  });
}

void Painter::Draw(const DrawList& list, double realStep) {
  ImGui::SetCurrentContext(imgui_);
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
  io.DeltaTime = realStep > 0 ? static_cast<float>(realStep) : 1.0f / 60.0f;
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  for (const DrawCmd& d : list) {
    const auto& q = d.corners;
    auto v = [&](int i) {
      return ImVec2(q[static_cast<std::size_t>(i)].x, q[static_cast<std::size_t>(i)].y);
    };
    switch (d.kind) {
      case DrawKind::Fill:
      case DrawKind::Outline:
        if (Upright(d))
          dl->AddCallback(&FillBoxMark, const_cast<DrawCmd*>(&d));
        else if (d.kind == DrawKind::Fill)
          dl->AddQuadFilled(v(0), v(1), v(2), v(3), Pack(d.color));
        else
          dl->AddQuad(v(0), v(1), v(2), v(3), Pack(d.color), d.thickness);
        break;
      case DrawKind::Line:
        dl->AddLine(v(0), v(1), Pack(d.color), d.thickness);
        break;
      case DrawKind::Text:
        DrawText(d);
        break;
    }
  }
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (hasBackground_) SDL_RenderCopy(renderer_, background_, nullptr, nullptr);
  hasBackground_ = false;
  Submit(ImGui::GetDrawData());
}

void Painter::SetBackground(const std::uint8_t* rgba, int w, int h) {
  if (!background_ || w != backgroundW_ || h != backgroundH_) {
    if (background_) SDL_DestroyTexture(background_);
    background_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    backgroundW_ = w;
    backgroundH_ = h;
  }
  hasBackground_ = background_ && SDL_UpdateTexture(background_, nullptr, rgba, w * 4) == 0;
}

// Dear ImGui's triangles through SDL's geometry call, one batch per clip rectangle.
void Painter::Submit(ImDrawData* data) {
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* cl = data->CmdLists[n];
    const ImDrawVert* vertices = cl->VtxBuffer.Data;
    const ImDrawIdx* indices = cl->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : cl->CmdBuffer) {
      if (cmd.UserCallback == &FillBoxMark) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        FillUpright(*static_cast<const DrawCmd*>(cmd.UserCallbackData));
        continue;
      }
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      SDL_Rect clip{static_cast<int>(cmd.ClipRect.x), static_cast<int>(cmd.ClipRect.y),
                    static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                    static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
      if (clip.w <= 0 || clip.h <= 0) continue;
      SDL_RenderSetClipRect(renderer_, &clip);
      const ImDrawVert* v = vertices + cmd.VtxOffset;
      const int count = cl->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      constexpr int stride = sizeof(ImDrawVert);
      // ImGui packs its colours as R, G, B, A bytes: an SDL_Color each.
      SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x, stride,
                            reinterpret_cast<const SDL_Color*>(&v->col), stride, &v->uv.x, stride,
                            count, indices + cmd.IdxOffset, static_cast<int>(cmd.ElemCount),
                            sizeof(ImDrawIdx));
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::FillUpright(const DrawCmd& d) {
  const Rgba c = d.color;
  SDL_SetRenderDrawBlendMode(renderer_, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const Box b = d.box;
  if (d.kind == DrawKind::Fill) {
    SDL_FRect r{b.x, b.y, b.w, b.h};
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
  // The four edges, `thickness` wide, inside the box.
  const float t = std::min({d.thickness, b.w / 2, b.h / 2});
  SDL_FRect edges[4]{{b.x, b.y, b.w, t},
                     {b.x, b.y + b.h - t, b.w, t},
                     {b.x, b.y + t, t, b.h - 2 * t},
                     {b.x + b.w - t, b.y + t, t, b.h - 2 * t}};
  SDL_RenderFillRectsF(renderer_, edges, 4);
}

void Painter::Present() {
  SDL_RenderPresent(renderer_);
}

bool Painter::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(),
                           width_ * 4) != 0) {
    error = std::string("cannot read the picture back: ") + SDL_GetError();
    return false;
  }
  // Opaque: the window has no transparency.
  for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace frontend
