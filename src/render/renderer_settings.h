// The renderer's numbers in one place, each with the reason for its value.
// The members are what a host may change between frames (the benchmark turns
// the shadows off and on); the constants shape the kept shadow map and the
// resources made once, so changing them means a new build.
#pragma once

#include "platform/base/math.h"

namespace dc {

struct RendererSettings {
  // The sky, seen where a level's ground ends: a daylight blue, set apart
  // from the green of the ground.
  Color clearColor{0.55f, 0.74f, 0.92f, 1};
  // A window's frame while no scene is loaded: black, since there is no sky
  // to show yet.
  Color emptyColor{0, 0, 0, 1};

  // The sun comes from high up, behind the camera's left shoulder, so the
  // characters' shadows fall forward and to the right, beside them.
  Vec3 towardsSun = glm::normalize(Vec3(-0.45f, 1.0f, -0.55f));
  // A warm sun and a cool ambient, as daylight under a blue sky. Together
  // they come to a little over one on a face turned to the sun, so lit faces
  // read a touch brighter than their palette colour, and a face in shadow or
  // turned away keeps the ambient's 0.42-0.50 of it, dark but still its own
  // colour.
  Vec3 sunColor{0.72f, 0.70f, 0.64f};
  Vec3 ambient{0.42f, 0.44f, 0.50f};

  // The most pixels the world passes draw (0: as many as the picture has).
  // Past it the world is drawn smaller, of the picture's shape, and
  // stretched over the picture; the HUD keeps the full resolution. Full by
  // default, so a screenshot shows every pixel; the phone build sets a cap,
  // since a software renderer's world passes cost about in proportion to
  // their pixels and a phone's screen has up to nine times a ratio-1 one's.
  int worldPixelCap = 0;

  bool shadows = true;
  // Texels along a side of the shadow map: over the 44 m square below that
  // is about 2 cm a texel, enough for a character's stand-in to keep its
  // outline.
  int shadowMapSize = 2048;
  // Half the side of the square around the camera's focus that casts
  // shadows: about what the portrait camera sees of a level's ground.
  float shadowRadius = 22;

  // A map at least this big, whatever shadowMapSize says: the texel sums
  // below divide by the size, and a map of a few texels shows no shadow.
  static constexpr int kMinShadowMapSize = 16;
  // The square moves in steps of this many texels (see sunViewProjection):
  // wide enough that a camera following the hero rarely crosses a step (the
  // whole map is drawn again then), and a small part of the map's side, so
  // the square stays about centred on the focus.
  static constexpr int kShadowStep = 64;
  // Where the square is centred when the camera does not look down onto the
  // ground: this far ahead of it, about where the game's cameras see the
  // action.
  static constexpr float kShadowFocusAhead = 12;
  // A camera whose forward direction sinks by less than this (its y) looks
  // about level, and the ground it meets is too far to centre on.
  static constexpr float kShadowFocusMinDescent = 0.05f;
  // Nor is a ground point farther than this from the camera.
  static constexpr float kShadowFocusFarthest = 200;
  // The sun's eye stands this many radii back from the focus along its
  // direction, and sees from kSunNear to this many radii deep: whatever lies
  // within three radii of the focus along the sun's direction, far more than
  // a level's tallest thing, casts into the map.
  static constexpr float kSunDistance = 3;
  static constexpr float kSunDepth = 6;
  static constexpr float kSunNear = 0.1f;
  // The depth offset of the shadow casters' faces (glPolygonOffset): the
  // slope term keeps a face that the sun grazes from shadowing itself, and
  // both are small enough that a shadow still meets the foot that casts it.
  static constexpr float kShadowOffsetFactor = 1.5f;
  static constexpr float kShadowOffsetUnits = 3.0f;
  // A caster's print reaches this many texels past where its vertices can
  // be, so that the lit shaders' filter, reading next to a shadow's edge,
  // reads texels the print cleared.
  static constexpr int kCasterMarginTexels = 4;
  // A whole draw of the map clears this many texels more around the
  // casters than they need, so that a caster moving a little stays inside
  // what was cleared and only its own texels are drawn again.
  static constexpr int kShadowSlackTexels = 64;
  // Past this many separate rectangles to draw again, one whole draw costs
  // about as much (each rectangle draws every caster reaching it).
  static constexpr int kMostShadowRedraws = 16;
  // The texels under a receiver are taken one wider, the texel its filter
  // reads beside each one it lands on.
  static constexpr int kReceiverMarginTexels = 1;
  // The lit shaders read the map only inside the prints' union shrunk by
  // this many texels: at most the casters' margin less the filter's texel,
  // so every texel a caster wrote, and the ones its filter reads, are inside.
  static constexpr int kShadowAreaInsetTexels = 2;
  // The texture unit the shadow map is bound to; a material's textures take
  // the units below it. The registered shaders have one texture each, so
  // seven leave room to spare, and every desktop GL 3.3 and WebGL2 context
  // has at least sixteen units.
  static constexpr int kShadowUnit = 7;

  // A colour alpha at or above this counts as opaque: an alpha a rounding
  // short of one must not send a mesh to the blended pass, which sorts it,
  // writes no depth and costs more.
  static constexpr float kOpaqueAlpha = 0.999f;
  // An afterimage copy whose "alpha" is below this would move no pixel of
  // an eight-bit target by half a step, so it is not drawn at all.
  static constexpr float kInvisibleTrailAlpha = 0.5f / 255;

  // The default particle, a soft round dot: its side in texels (particles
  // are small on screen, and its mipmaps serve the smallest), and how far in
  // from its rim, as a part of its radius, its alpha rises to full.
  static constexpr int kDotSize = 64;
  static constexpr float kDotSoftness = 0.6f;
};

static_assert(RendererSettings::kShadowAreaInsetTexels <=
                  RendererSettings::kCasterMarginTexels - RendererSettings::kReceiverMarginTexels,
              "the lit shaders must read every texel a caster wrote and its filter's neighbours");

}  // namespace dc
