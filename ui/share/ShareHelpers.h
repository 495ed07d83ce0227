#pragma once
// Side features of the UI that scripts use: the web-guide button, the line
// tether (which never becomes valid here, so it draws nothing) and the
// writer of the panorama share page's two data files.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/ui/controls/Button.h"

namespace Utils {

// A button that asks the scripts, through the platform facade's message
// path, to open the web guide H5GuideId.
class H5Guide : public engine::GameBehaviour {
public:
    static inline bool IsDisplay = true;  // While false, guide buttons hide themselves when they start.
    static void SetDisplay(bool isDisplay) { IsDisplay = isDisplay; }

    // Hides the object while IsDisplay is false; otherwise listens to the
    // button's clicks. Without a button it logs an error and stays inert.
    void Start() override;
    // Sends "h5guide.OpenH5Guide" with {"h5guideid": H5GuideId}.
    void OnClick();

    std::int32_t H5GuideId = 0;  // The guide to open.
};

// Line tethers from the object to targets by uuid. Nothing marks it valid,
// so Join and Remove report false and change nothing.
class MultiJoin : public engine::GameBehaviour {
public:
    void Start() override { Init(); }
    void Init() { isValid = false; }
    bool Join(std::int32_t uuid, float tx, float ty, float tz);
    bool Remove(std::int32_t uuid);
    void BeforeDestroy();

    std::int32_t maxJoin = 1;                               // Most tethers.
    std::int32_t nextJoin = 1;                              // One more than the slots handed out.
    bool isValid = false;                                   // The component may act.
    std::vector<engine::Ref<engine::LineRenderer>> lines;   // One line per slot.
    std::map<std::int32_t, std::int32_t> joinMap;           // Target uuid -> slot index.
};

// Writes the panorama page's files: the picture as Base64 JPEG text between
// a prefix and a suffix, and the user's details as lines. Everything is
// class-wide; the strings stay unset until the scripts set them.
class PanoramaWrapper {
public:
    using Text = std::optional<std::string>;

    static inline Text userUrl, job, name, level, area, panoramaUrl, inviteCode;

    // Deletes both files (a read-only one too); missing files are skipped.
    // A file that cannot be deleted throws naming it.
    static void ReSetPanoramaJSPath(const std::string& panoramaPath, const std::string& infoPath);
    // Without a texture logs "Create Panorama Image Texture2D = null" and
    // writes nothing; a path that cannot be written throws naming it.
    static void CreateImageJSFile(const std::string& panoramaPath, const std::string& prefix,
                                  const std::string& suffix, engine::Texture2D* texture2d);
    static void SetUserInfo(Text _userUrl, Text _job, Text _name, Text _level, Text _area, Text _panoramaUrl);
    static void SetInviteCode(Text _inviteCode) { inviteCode = std::move(_inviteCode); }
    // Creates or truncates the file, so a shorter text leaves no old tail.
    static void CreateUserInfoFile(const std::string& userInfoPath, const std::string& prefix,
                                   const std::string& suffix);
    // The user-info file's text.
    static std::string UserInfoText(const std::string& prefix, const std::string& suffix);
    // Forgets every stored string (tests).
    static void Clear();
};

}  // namespace Utils
