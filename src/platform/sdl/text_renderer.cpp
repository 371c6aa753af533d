/*
 * Turns text into textures with SDL_ttf and caches them by text and style. Render looks in the
 * cache first, then decides whether the colour is steady enough to be drawn into the glyphs or the
 * text should come white, and rasterises with a font that Font opens on demand and keeps open.
 * EndFrame moves frame_, which drives both the colour streaks and the expiry of textures, so it
 * belongs once in each frame. The cache owns the textures: a Rendered is good only until its entry
 * expires or the renderer object goes.
 */
#include "platform/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <iterator>

#include "platform/files/log.h"
#include "platform/files/utf8.h"
#include "platform/sdl/texture_cache.h"

namespace ac::sdl {

namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;

// White 14 pixel regular text "Hi", unwrapped and left aligned, gives "14r00|Hi"; in 0xFF0000 it
// gives "14r00c16711680|Hi". The alignment is always one digit, so it cannot be confused with the
// wrap width before it. The text comes last, so a '|' inside it does no harm.
std::string CacheKey(std::string_view text, const TextStyle& s) {
    std::string key;
    key.reserve(text.size() + 24);
    key += std::to_string(s.pixelSize);
    key += s.bold ? 'b' : 'r';
    key += std::to_string(s.wrapWidth);
    key += static_cast<char>('0' + static_cast<int>(s.align));
    if (s.color != 0xFFFFFF) key += 'c' + std::to_string(s.color);
    key += '|';
    key += text;
    return key;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::filesystem::path regularFont, std::filesystem::path boldFont)
    : renderer_(renderer), regular_(std::move(regularFont)), bold_(std::move(boldFont)) {
    // SDL_ttf may already be running. If it cannot start, ok_ stays false and Render returns empty
    // results.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogLine(std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
        return;
    }
    std::error_code ec;
    ok_ = std::filesystem::is_regular_file(regular_, ec);
    if (!ok_) LogLine("text: font not found: " + regular_.string());
    // Without a bold file, bold text is drawn in the regular font rather than skipped.
    if (!std::filesystem::is_regular_file(bold_, ec)) bold_ = regular_;
}

TextRenderer::~TextRenderer() {
    for (auto& [key, entry] : cache_) {
        if (entry.rendered.texture) SDL_DestroyTexture(entry.rendered.texture);
    }
    for (auto& [key, font] : fonts_) {
        // Fonts that failed to open are kept as null.
        if (font) TTF_CloseFont(font);
    }
}

bool TextRenderer::ok() const { return ok_; }

TTF_Font* TextRenderer::Font(int pixelSize, bool bold) {
    // Clamped before the key is made, so 600 and 900 share the one font of size 512.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = ok_ ? TTF_OpenFont((bold ? bold_ : regular_).string().c_str(), pixelSize) : nullptr;
    if (ok_ && !font) LogLine(std::string("text: cannot open font: ") + TTF_GetError());
    // A failure is stored as well, so a font that cannot be opened is tried and logged once per
    // size and weight.
    fonts_.emplace(key, font);
    return font;
}

TextRenderer::Rendered TextRenderer::Render(std::string_view text, const TextStyle& style) {
    if (text.empty() || !ok_) return {};
    std::string key = CacheKey(text, style);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.rendered;
    }
    if (style.color != 0xFFFFFF) {
        // The key has no text in it: all texts of one style and colour share a streak, which is
        // how a changing score keeps its colour.
        auto [it, fresh] = colorAsked_.try_emplace(CacheKey({}, style), Streak{frame_, frame_});
        Streak& asked = it->second;
        // First asked for on frame 20, a colour comes white; on 21 first is still 20, so it is
        // drawn in. If 22 is missed, 23 restarts the streak and gives white again.
        if (!fresh && asked.last + 1 < frame_) asked.first = frame_;
        asked.last = frame_;
        if (asked.first == frame_) {
            TextStyle white = style;
            white.color = 0xFFFFFF;
            // This goes one level deep, as white skips this branch. The result says its colour is
            // white, so the caller knows to tint it.
            return Render(text, white);
        }
    }
    Rendered rendered;
    rendered.color = style.color;
    if (TTF_Font* font = Font(style.pixelSize, style.bold)) {
        // SDL_ttf needs a terminated string, which a string_view does not promise.
        const std::string owned = ValidUtf8(text);
        const SDL_Color color{static_cast<Uint8>(style.color >> 16), static_cast<Uint8>(style.color >> 8),
                              static_cast<Uint8>(style.color), 255};
        int align = style.align == TextHAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                    : style.align == TextHAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_LEFT;
        // Set on every call because the font is shared by texts of all alignments.
        TTF_SetFontWrappedAlign(font, align);
        // A wrap length of 0 still breaks lines at '\n'.
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), color,
                                                              static_cast<Uint32>(std::max(0, style.wrapWidth)));
        ++rasterised_;
        if (surface) {
            rendered.texture = UploadSurface(renderer_, surface, streaming_);
            rendered.width = surface->w;
            rendered.height = surface->h;
            SDL_FreeSurface(surface);
            if (rendered.texture) SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // A failed text is cached with its null texture, so it is not tried again on every frame; it
    // gets another try once the entry expires.
    cache_.emplace(std::move(key), Entry{rendered, frame_});
    return rendered;
}

int TextRenderer::MeasureWidth(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    if (!font || text.empty()) return 0;
    int w = 0, h = 0;
    // Cleaned as in Render, so the width measured is that of the text drawn.
    const std::string owned = ValidUtf8(text);
    if (TTF_SizeUTF8(font, owned.c_str(), &w, &h) != 0) return 0;
    return w;
}

int TextRenderer::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    // Without a font the requested size stands in, so that lines still advance.
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

void TextRenderer::EndFrame() {
    ++frame_;
    for (auto it = colorAsked_.begin(); it != colorAsked_.end();) {
        // frame_ has already moved on: a colour asked for on 20 survives the step to 21, so that
        // frame can continue the streak, and goes at the step to 22.
        it = it->second.last + 1 < frame_ ? colorAsked_.erase(it) : std::next(it);
    }
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A texture last used on frame 10 is destroyed when frame_ reaches 21. lastUsed is never
        // ahead of frame_, so the subtraction cannot wrap.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.rendered.texture) SDL_DestroyTexture(it->second.rendered.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ac::sdl
