#pragma once

#include "core/Vector2.h"
#include "shell/AudioCurves.h"

class iBezierFunction;

// How the volume and pan of a sound follow its distance from the centre of
// the terrain view. The sound and ambient players each own one and update
// its volume and view every frame; their sounds read it at every volume
// update, so a change applies at once.
//
// "Config/Audio/stereo_scheme.ini" [STEREO_SCHEME] gives "radius" (a factor
// of half the screen width, default 1) and "pan_width" (default 1);
// "Config/Audio/stereo_scheme.crv" the curves "volume_x", "volume_y" and
// "pan_x" in percent over a normalised distance. A missing curve reads as a
// constant: 100 % for the volumes, no pan.
struct sStereoScheme
{
    static constexpr const char16_t* CONFIG = u"Config/Audio/stereo_scheme.ini";
    static constexpr const char16_t* CURVES = u"Config/Audio/stereo_scheme.crv";

    // Loads both files (group 0, one reference each, released again by the
    // destructor), reads the two keys and takes the curves; who names the
    // owner in log lines.
    explicit sStereoScheme(const WString& who);
    ~sStereoScheme();
    sStereoScheme(const sStereoScheme&) = delete;
    sStereoScheme& operator=(const sStereoScheme&) = delete;

    struct sPlacement
    {
        float volume = 1.0f; // factor, before the sound's and the scheme's volume
        float pan = 0.0f;    // -1..1
    };
    // The player's volume and view of this frame; the half width comes from
    // the renderer's logical screen width.
    void setView(float playerVolume, const Vector2& centre, float scale);

    // The placement of a sound at the terrain position with its own hearing
    // radius in screen pixels (0 or less: half width x radius).
    sPlacement place(const Vector2& position, float soundRadius) const;

    float volume = 0.0f;           // the player's volume, 0 when silenced
    Vector2 viewCentre{0.0f, 0.0f};
    float viewScale = 1.0f;        // screen pixels per terrain unit
    float radius = 1.0f;
    float panWidth = 1.0f;
    float halfWidth = 512.0f;      // half the logical screen width
    iBezierFunction* volumeX = nullptr;
    iBezierFunction* volumeY = nullptr;
    iBezierFunction* panX = nullptr;

private:
    cAudioCurves m_curves;
    bool m_config_held = false;
};
