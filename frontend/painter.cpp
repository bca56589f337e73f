/*
 * Turns a draw list into pixels through one Dear ImGui background draw list, which keeps text,
 * lines and slanted shapes in the list's order. Upright boxes go into that list as callbacks, so
 * that SDL or OpenGL can fill them directly at their turn. With a window set, Dear ImGui's OpenGL
 * backend plays the list and runs the box callbacks; otherwise Submit walks it and hands the
 * triangles to SDL. Draw also records the picture size that the box fills and the screenshot use,
 * so a screenshot comes after a Draw and before Present.
 */
#include "frontend/painter.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <system_error>

#include "frontend/gl_program.h"

namespace frontend {

namespace {

// The game's typeface when the system has it; Dear ImGui's own small font otherwise.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The font atlas is baked at these two pixel sizes; DrawText picks the nearer one and scales it to
// the size asked for.
constexpr float kSmallFont = 18;
constexpr float kLargeFont = 44;

ImU32 Pack(Rgba c) {
  return IM_COL32(c.r, c.g, c.b, c.a);
}

// Marks the place in Dear ImGui's list where a box is filled straight by SDL: the software
// renderer fills an upright box far faster than it rasterises two triangles.
void FillBoxMark(const ImDrawList*, const ImDrawCmd*) {}

// Compares exactly, in corner order: (0,0), (10,0), (10,5), (0,5) passes, while the same box
// starting from (10,0) fails and is drawn as a quad instead. The direct fills read `box` and not
// `corners`, so for a box that passes the two must agree.
bool Upright(const DrawCmd& d) {
  const auto& q = d.corners;
  return q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
}

// A Dear ImGui context of the painter's own with the game's two sizes of type.
ImGuiContext* StartImGui(ImFont*& small, ImFont*& large) {
  IMGUI_CHECKVERSION();
  ImGuiContext* context = ImGui::CreateContext();
  // CreateContext makes the new context current only when there was none, so it is selected here
  // before its settings are touched.
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  // A null name keeps Dear ImGui from writing its settings file to the working directory; the next
  // line does the same for its log.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  std::error_code ec;
  if (std::filesystem::is_regular_file(kFontFile, ec)) {
    small = io.Fonts->AddFontFromFileTTF(kFontFile, kSmallFont);
    large = io.Fonts->AddFontFromFileTTF(kFontFile, kLargeFont);
  }
  // Both pointers must come in null: when the font file is absent nothing has set them, and this
  // test is what picks the built-in font. If just one size loads, both are replaced.
  if (!small || !large) small = large = io.Fonts->AddFontDefault();
  return context;
}

}  // namespace

std::unique_ptr<Painter> Painter::Create(SDL_Renderer* renderer, std::string& error) {
  std::unique_ptr<Painter> p(new Painter());
  // The renderer is borrowed, and the font texture made from it is destroyed in the destructor, so
  // the painter has to go before the renderer does.
  p->renderer_ = renderer;
  p->imgui_ = StartImGui(p->small_, p->large_);
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "busgame software renderer";
  unsigned char* texels = nullptr;
  int w = 0, h = 0;
  // This call builds the atlas; the texels stay the atlas's own memory and are not freed here.
  io.Fonts->GetTexDataAsRGBA32(&texels, &w, &h);
  p->fontTexture_ =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!p->fontTexture_) {
    error = std::string("cannot make the font texture: ") + SDL_GetError();
    return nullptr;
  }
  SDL_UpdateTexture(p->fontTexture_, nullptr, texels, w * 4);
  SDL_SetTextureBlendMode(p->fontTexture_, SDL_BLENDMODE_BLEND);
  // Dear ImGui stamps this id on its draw commands, and Submit casts it back to the SDL texture.
  io.Fonts->SetTexID(static_cast<ImTextureID>(p->fontTexture_));
  return p;
}

std::unique_ptr<Painter> Painter::CreateGl(SDL_Window* window, std::string& error) {
  std::unique_ptr<Painter> p(new Painter());
  p->window_ = window;
  p->imgui_ = StartImGui(p->small_, p->large_);
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "Dear ImGui's OpenGL 3 renderer does not start";
    return nullptr;
  }
  // Set only once the backend has started, because the destructor shuts the backend down by this
  // flag, also when a later step here fails and `p` is dropped.
  p->glBackend_ = true;
  // One triangle over the whole picture, cut to a box by the scissor, in one colour.
  const char* vertex =
      "#version 330 core\n"
      "void main() {\n"
      "  vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 4.0 - 1.0;\n"
      "  gl_Position = vec4(p, 0.0, 1.0);\n"
      "}\n";
  const char* fragment =
      "#version 330 core\n"
      "uniform vec4 colour;\n"
      "out vec4 result;\n"
      "void main() { result = colour; }\n";
  p->fillProgram_ = LinkProgram(vertex, fragment, error);
  if (!p->fillProgram_) {
    error = "the interface's fill shaders: " + error;
    return nullptr;
  }
  p->fillColourAt_ = glGetUniformLocation(p->fillProgram_, "colour");
  // Stays empty, since the vertex shader works from gl_VertexID alone, but a core profile draws
  // nothing without a vertex array bound.
  glGenVertexArrays(1, &p->fillVao_);
  return p;
}

Painter::~Painter() {
  if (imgui_) {
    // The backend's shutdown works on the current Dear ImGui context and so must run before that
    // context is destroyed. The GL context must still be current here too.
    ImGui::SetCurrentContext(imgui_);
    if (glBackend_) ImGui_ImplOpenGL3_Shutdown();
    if (fillProgram_) glDeleteProgram(fillProgram_);
    if (fillVao_) glDeleteVertexArrays(1, &fillVao_);
    ImGui::DestroyContext(imgui_);
  }
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

void Painter::OutputSize(int& w, int& h) const {
  if (window_)
    SDL_GL_GetDrawableSize(window_, &w, &h);
  else
    SDL_GetRendererOutputSize(renderer_, &w, &h);
}

void Painter::DrawText(const DrawCmd& d) {
  // The small face serves sizes up to 18 * 1.3 = 23.4 pixels: 22 is the small face enlarged, 30
  // the large one reduced.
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
      // At least one byte is taken per line, so that a box too narrow for a character cannot stall
      // the loop.
      if (lineEnd == s) lineEnd = s + 1;
      const char* newline =
          static_cast<const char*>(memchr(s, '\n', static_cast<size_t>(lineEnd - s)));
      if (newline) lineEnd = newline;
      f(s, lineEnd);
      s = lineEnd;
      // Drops the spaces at a break but at most one newline, so blank lines survive: "A\n\nB"
      // gives "A", an empty line and "B", three in all.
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
  // The first pass only counted the lines, as the block's height is needed before any is placed.
  // Two lines of 20 in a box 100 high start (100 - 40) / 2 = 30 below its top.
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
  OutputSize(width_, height_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
  // Dear ImGui requires a step above zero, so a frame with no time passed counts as a sixtieth of
  // a second.
  io.DeltaTime = realStep > 0 ? static_cast<float>(realStep) : 1.0f / 60.0f;
  if (window_) ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  // The boxes filled by GL, each followed by Dear ImGui's own state again before what follows.
  glBoxes_.clear();
  // The callbacks keep pointers to these elements until the list is rendered below, so the vector
  // must not reallocate while it fills; one slot per command is the most it can need.
  if (window_) glBoxes_.reserve(list.size());
  bool resetState = false;
  for (const DrawCmd& d : list) {
    const bool glBox =
        window_ && (d.kind == DrawKind::Fill || d.kind == DrawKind::Outline) && Upright(d);
    if (glBox) {
      glBoxes_.push_back({this, &d});
      dl->AddCallback(&Painter::FillUprightGl, &glBoxes_.back());
      resetState = true;
      continue;
    }
    // A box callback leaves its own program and vertex array bound, which would break the
    // triangles after it. One reset is enough for a run of boxes, so it waits for the first
    // command that is not one.
    if (resetState) dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    resetState = false;
    const auto& q = d.corners;
    auto v = [&](int i) {
      return ImVec2(q[static_cast<std::size_t>(i)].x, q[static_cast<std::size_t>(i)].y);
    };
    switch (d.kind) {
      case DrawKind::Fill:
      case DrawKind::Outline:
        // With a GL window upright boxes have already been taken above, so this mark is met only
        // on the SDL path. The command is passed by pointer and read in Submit, before Draw
        // returns.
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
  if (window_) {
    if (!keepPicture_) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width_, height_);
      // glClear obeys the scissor, so one left on would clear only part of the window.
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    keepPicture_ = false;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Submit(ImGui::GetDrawData());
}

void Painter::FillUprightGl(const ImDrawList*, const ImDrawCmd* cmd) {
  const auto* box = static_cast<const GlBox*>(cmd->UserCallbackData);
  box->painter->FillUprightGl(*box->cmd);
}

void Painter::FillUprightGl(const DrawCmd& d) {
  const Rgba c = d.color;
  if (c.a == 0) return;
  // The pixels whose middles the box holds, as Dear ImGui's triangles would fill them.
  auto fill = [&](float x, float y, float w, float h) {
    // Pixel i has its middle at i + 0.5. For x = 10.3 and w = 5 this gives 10 and 15, so pixels 10
    // to 14 are filled; x = 10.6 and w = 0.8 gives 11 twice and fills nothing. Boxes that share an
    // edge round it alike, leaving no gap or overlap.
    const int x0 = static_cast<int>(std::ceil(x - 0.5f)),
              x1 = static_cast<int>(std::ceil(x + w - 0.5f));
    const int y0 = static_cast<int>(std::ceil(y - 0.5f)),
              y1 = static_cast<int>(std::ceil(y + h - 0.5f));
    if (x1 <= x0 || y1 <= y0) return;
    // GL counts rows from the bottom: in a picture 720 high, rows 10 to 29 start at 720 - 30 =
    // 690.
    glScissor(x0, height_ - y1, x1 - x0, y1 - y0);
    if (c.a == 255) {
      glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    } else {
      // The corners come out at (-1,-1), (3,-1) and (-1,3), which cover the whole view; the
      // scissor cuts out the box. The blending is the state Dear ImGui's backend has set.
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  };
  glEnable(GL_SCISSOR_TEST);
  if (c.a != 255) {
    glUseProgram(fillProgram_);
    glBindVertexArray(fillVao_);
    glUniform4f(fillColourAt_, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
  }
  const Box b = d.box;
  if (d.kind == DrawKind::Fill) {
    fill(b.x, b.y, b.w, b.h);
    return;
  }
  // The four edges, `thickness` wide, inside the box.
  const float t = std::min({d.thickness, b.w / 2, b.h / 2});
  // The sides start below the top edge and stop above the bottom one, so a see-through outline is
  // not blended twice at its corners. In a box 10 by 4 with thickness 3, t is 2: top and bottom
  // meet and the sides vanish.
  fill(b.x, b.y, b.w, t);
  fill(b.x, b.y + b.h - t, b.w, t);
  fill(b.x, b.y + t, t, b.h - 2 * t);
  fill(b.x + b.w - t, b.y + t, t, b.h - 2 * t);
}

// Dear ImGui's triangles through SDL's geometry call, one batch per clip rectangle.
void Painter::Submit(ImDrawData* data) {
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* cl = data->CmdLists[n];
    const ImDrawVert* vertices = cl->VtxBuffer.Data;
    const ImDrawIdx* indices = cl->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : cl->CmdBuffer) {
      // The mark is recognised by its address and never called; its user data is the box's draw
      // command.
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
      // Indices count from the command's vertex offset, so the vertex count handed to SDL runs
      // from there to the end of the buffer.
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
  if (window_)
    SDL_GL_SwapWindow(window_);
  else
    SDL_RenderPresent(renderer_);
}

bool Painter::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  pixels_.resize(row * static_cast<std::size_t>(height_));
  if (window_) {
    // The picture not yet shown, from the back buffer; GL's rows run from the bottom.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // Older errors were drained above, so one found here comes from the reading itself.
    if (glGetError() != GL_NO_ERROR) {
      error = "cannot read the picture back from OpenGL";
      return false;
    }
    // Swaps rows from both ends inward: with 5 rows, 0 with 4 and 1 with 3, while the middle one
    // stays.
    for (int y = 0; y < height_ / 2; ++y)
      std::swap_ranges(
          pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
          pixels_.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
          pixels_.begin() +
              static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)));
  } else if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(),
                                  width_ * 4) != 0) {
    error = std::string("cannot read the picture back: ") + SDL_GetError();
    return false;
  }
  // Opaque: the window has no transparency.
  for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  std::error_code ec;
  // A failure to make the folder is not reported here; writing the file then fails and gives the
  // error.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!stbi_write_png(file.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace frontend
