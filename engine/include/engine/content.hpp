// Scene content files: JSON, one per scene, in <assets>/scenes/.
//
//   {
//     "clearColor": [r, g, b],                 optional, 0..1
//     "keptArea": [left, bottom, right, top],  optional: the world area always on the screen
//                                              instead of the design area (as large, holding
//                                              the origin, at most 1 unit off on each side)
//     "objects": [ OBJECT, ... ]
//   }
//   OBJECT:
//     "name": "title"                          required
//     "tag": "", "active": true
//     "position": [x, y, z]   "rotation": z or [x, y, z]   "scale": [x, y] or [x, y, z]
//     "sprite":     {"image": "collection/image", "alpha": 1, "order": 0, "backdrop": false, "flipX": false}
//     "button":     {"handler": "playButton", "enabled": true}
//     "touchBox":   {"size": [w, h], "offset": [x, y], "shape": "box" | "circle"}
//                   (never less than the drawn face; "circle" for round faces)
//     "bounds":     {"size": [w, h]}            invisible drawn bounds (a target area)
//     "audio":      {"sound": "msg", "loop": false, "volume": 1, "playOnLoad": false}
//     "particles":  {"image": "shared/star", "rate", "burst", "duration", "looping", "lifetime", "speed",
//                    "spread", "direction", "gravity", "sizeStart", "sizeEnd", "alphaStart", "alphaEnd",
//                    "colorStart": [r,g,b], "colorEnd": [r,g,b], "spin", "area": [x, y], "maxParticles",
//                    "order"}
//     "animator":   {"frames": ["loading1", ...], "fps": 12, "loop": true, "playOnLoad": false}
//                   (frames are images of the sprite's own collection)
//     "imageView":  {"image": "collection/image", "alpha": 1, "order": 100, "size": [w, h]}
//     "text":       {"text": "Hello", "height": 0.4, "color": [r, g, b, a], "order": 100,
//                    "align": "left" | "center" | "right", "font": "Quicksand-Bold.ttf",
//                    "width": 3}  (the widest a line may be drawn: a longer one is drawn smaller)
//                   (the text is shown in the player's language: engine/texts.hpp)
//     "behaviours": ["MainMenu", {"type": "SlideEffect", ...parameters}]
//     "children":   [ OBJECT, ... ]
//
// Shared pieces: the objects every scene repeats (the celebration, the next
// button, the message board, the pick and drop sounds, the pointing hand) live
// in pieces/<piece>.json beside the scene files, each {"objects": [OBJECT, ...]}.
// Any object list (the scene's or an object's "children") may hold an entry
//
//   {"piece": "board", "set": {"msgPicture.sprite.image": "shared/board_truck",
//                              "msgText.text.text": "Here comes the tow truck!",
//                              "msgDialouge.position": [0, 4.39, 0]}}
//
// which puts the piece's objects there. Each "set" path is object.field[.field...]
// and replaces that value (or adds it: the last field may be new, the ones
// before it must be there); "indication.name": "indication3" renames. The
// object is found by its name in the piece, anywhere in its tree, before any
// renaming. "suffix": "2" appends to every name of the piece (a scene's second
// board: "msgDialouge2", "msgPicture2", "msgText2", "msgSound2"); a renaming in
// "set" still has the last word. A piece cannot include another piece.
//
// Everything is checked before anything is built: unknown fields, wrong types,
// missing images and sounds, unknown behaviours and buttons bound to a handler
// no behaviour of the scene declares, and objects a behaviour says it looks up
// (Behaviour::required_objects) that the scene lacks. An error reads
//   file: object "name": what is wrong
// and the scene is refused whole; for an object of a piece it reads
//   file: piece "board": object "msgText": what is wrong
// So is a file (scene or piece) that is too large (4 MiB), holds a NUL byte,
// is nested too deep (64 levels), gives a field twice in one object, holds
// texts too long (names 128 characters, texts 4096), control characters in a
// name or suffix, numbers out of their range, or a scene with two objects of
// one name. What a scene costs is bounded too: 1,024 objects, 1,024
// behaviours, 16,384 particles over all emitters, 64 labels with 2,048
// characters of text together and 256 on a line, 256 frames an animator, and
// pictures covering 100 screens together. A label's font must be a sound font
// file in the fonts folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/behaviour.hpp"
#include "engine/camera.hpp"
#include "engine/components.hpp"
#include "engine/math.hpp"

namespace eng {

class BehaviourRegistry;
class ImageLibrary;
class World;

// What reading a scene file needs of the engine. Reading only reads: image
// references are resolved in the library (a collection's catalogue is read on
// its first use), behaviours are made from the registry, and sound and font
// files are looked for under the asset folder; nothing is loaded, played or
// built until World::enter_scene builds a scene that was read whole.
struct ContentContext {
    ImageLibrary& images;
    const BehaviourRegistry& registry;
    std::string asset_root;
};

struct ObjectContent : Components {
    std::string name, tag;
    std::string piece;  // the shared piece it came from, empty for the scene's own objects
    bool active = true;
    Vec3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
    std::vector<std::unique_ptr<Behaviour>> behaviours;
    std::vector<ObjectContent> children;
};

struct SceneContent {
    float clear_color[3] = {0.55f, 0.78f, 0.95f};
    Rect kept_area{-Camera::kDesignWidth / 2, -Camera::kDesignHeight / 2, Camera::kDesignWidth / 2,
                   Camera::kDesignHeight / 2};
    std::vector<ObjectContent> objects;
};

// Reads and checks a scene file; false with the error when it is refused.
bool read_scene_content(const std::string& path, const ContentContext& context, SceneContent& out,
                        std::string& error);
// The same for a file's text already in memory; file names it in the error.
bool read_scene_text(std::string_view text, const std::string& file, const ContentContext& context,
                     SceneContent& out, std::string& error);
// The same against a world's images, behaviour types and assets (world.cpp).
bool read_scene_content(const std::string& path, World& world, SceneContent& out, std::string& error);
bool read_scene_text(std::string_view text, const std::string& file, World& world, SceneContent& out,
                     std::string& error);

// The file of a sound named in content.
std::string sound_file(const std::string& asset_root, std::string_view sound);

}  // namespace eng
