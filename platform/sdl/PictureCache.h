// The content's picture recipes as SDL textures, painted on first use at a power-of-two size near the size they
// are drawn at (so small icons stay crisp and large walls stay cheap), inked or plain, and kept until the end.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "engine/Math.h"
#include "platform/sdl/PictureRaster.h"

struct SDL_Renderer;
struct SDL_Texture;
struct PictureRecipe;
class ContentDatabase;

namespace plat {

class PictureCache {
public:
    static constexpr int kMinSize = 32;
    static constexpr int kMaxSize = 512;

    // Inked: the game's outlined look. Plain: no outline (particles, light). Silhouette: the shape in white, for
    // flashes laid over a picture.
    enum class Style { Inked, Plain, Silhouette };

    PictureCache(SDL_Renderer* renderer, const ContentDatabase& content) : renderer_(renderer), content_(content) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The texture of the named recipe for drawing about `pixels` across; null for a name the content lacks (the
    // first miss of each name is logged once).
    SDL_Texture* Get(const std::string& name, float pixels, Style style = Style::Inked);
    // The named recipe unoutlined, its colour multiplied by `tint` and its alpha by the tint's, for adding
    // light: a copy with no tint to apply is the cheapest the software renderer makes. Tints are kept in steps.
    SDL_Texture* GetTinted(const std::string& name, float pixels, eng::Color tint);
    const PictureRecipe* Recipe(const std::string& name) const;
    static int SizeFor(float pixels);
    size_t textureCount() const { return textures_.size(); }
    // True for a texture of this cache whose every pixel is opaque (walls, floors): it may be copied unblended.
    bool IsOpaque(SDL_Texture* texture) const { return opaque_.count(texture) > 0; }

private:
    SDL_Renderer* renderer_;
    const ContentDatabase& content_;
    std::map<std::tuple<std::string, int, Style>, SDL_Texture*> textures_;
    std::set<std::string> missing_;
    std::set<SDL_Texture*> opaque_;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> tinted_;
    std::map<std::pair<std::string, int>, RgbaImage> plainImages_;
};

}  // namespace plat
