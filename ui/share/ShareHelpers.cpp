/*
 * Holds three independent UI helpers: a button whose click becomes a facade message, line
 * renderers handed out to targets by uuid, and two text files written for a panorama page. A
 * tether's slot is stored on the first successful Join, and later Join and Remove calls look it
 * up. The user details live in static members, so they must be set before CreateUserInfoFile reads
 * them; the image writer takes its data as arguments. Both writers end in the same checked write
 * step.
 */
#include "ui/share/ShareHelpers.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/text/Base64.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "platform/facade/EditorHelper.h"

namespace fs = std::filesystem;
using namespace engine;

namespace Utils {

// --- H5Guide -------------------------------------------------------------------

void H5Guide::Start() {
    // The flag is read once, here, so a later SetDisplay does not show or hide a guide that has
    // already started.
    if (!IsDisplay) {
        gameObject()->SetActive(false);
        return;
    }
    auto* button = GetComponent<Button>();
    if (!button) {
        Log::Error("Utils.H5Guide on " + gameObject()->name() + ": no Button component; the guide stays inert");
        return;
    }
    // The listener holds a Ref and tests it on each click, so a click does nothing once the Ref no
    // longer yields the component.
    Ref<H5Guide> self(this);
    button->onClick.AddListener([self] {
        if (self) self->OnClick();
    });
}

// H5GuideId is read at the click, so a change made after Start still takes effect.
void H5Guide::OnClick() {
    Platform::ValueMap params;
    params.Set("h5guideid", Platform::Json(H5GuideId));
    Platform::EditorHelper::OnCallbackFromCS("h5guide.OpenH5Guide", params);
}

// --- MultiJoin -----------------------------------------------------------------

bool MultiJoin::Join(std::int32_t uuid, float tx, float ty, float tz) {
    if (!isValid) return false;
    // The target arrives in world space and is converted to this object's local space before it
    // becomes point 1 of the line.
    const Vec3 local = transform()->InverseTransformPoint(Vec3(tx, ty, tz));
    auto it = joinMap.find(uuid);
    if (it != joinMap.end()) {
        const auto slot = static_cast<std::size_t>(it->second);
        // A known uuid reports true even if its line is gone; the point update is then skipped.
        if (slot < lines.size() && lines[slot]) lines[slot]->SetPosition(1, local);
        return true;
    }
    // With maxJoin 2 and nextJoin 1, the first target gets slot 0 and the second slot 1; nextJoin
    // is then 3 and another new uuid is refused.
    if (nextJoin > maxJoin) return false;
    const std::int32_t slot = nextJoin - 1;
    // Checked before the map and counter change, so a refused target leaves no entry behind. A
    // slot of -1 becomes a huge value in the cast and fails the same test.
    if (static_cast<std::size_t>(slot) >= lines.size() || !lines[static_cast<std::size_t>(slot)]) return false;
    joinMap[uuid] = slot;
    LineRenderer* line = lines[static_cast<std::size_t>(slot)].Get();
    // The end point is set before the object is activated, so the line does not appear with an old
    // end.
    line->SetPosition(1, local);
    line->gameObject()->SetActive(true);
    ++nextJoin;
    return true;
}

bool MultiJoin::Remove(std::int32_t uuid) {
    if (!isValid) return false;
    auto it = joinMap.find(uuid);
    if (it == joinMap.end()) return false;
    const auto slot = static_cast<std::size_t>(it->second);
    if (slot < lines.size() && lines[slot]) lines[slot]->gameObject()->SetActive(false);
    joinMap.erase(it);
    return true;
}

void MultiJoin::BeforeDestroy() {
    if (!isValid) return;
    for (const auto& line : lines)
        if (line) line->gameObject()->SetActive(false);
    // With the flag cleared, later Join and Remove calls and a repeated BeforeDestroy return at
    // once.
    isValid = false;
}

// --- PanoramaWrapper ---------------------------------------------------------------

namespace {

// The share files go to folders that exist: a missing folder is the
// caller's mistake, reported rather than created.
void WriteShareFile(const std::string& path, std::string_view text, const char* op) {
    if (path.empty()) throw std::runtime_error(std::string(op) + ": the path is empty");
    const fs::path p(path);
    std::error_code ec;
    // A bare file name such as "a.js" has no parent path, so the current directory is checked
    // instead.
    const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(parent, ec))
        throw std::runtime_error(std::string(op) + ": cannot create '" + path + "': the folder does not exist");
    try {
        WriteFileAtomic(p, text);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(op) + ": cannot write '" + path + "': " + e.what());
    }
}

void DeleteShareFile(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing and is itself removed.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st)) return;
    // A read-only file is made writable first, as a normal file.
    const fs::perms normal = fs::perms::owner_read | fs::perms::owner_write;
    // Adding bits keeps the others: mode 0444 becomes 0644. Links are excluded because permissions
    // would follow one and change its target.
    if ((st.permissions() & normal) != normal && fs::is_regular_file(st))
        fs::permissions(path, normal, fs::perm_options::add, ec);
    // remove also returns false, without an error, when the file has vanished in the meantime;
    // that case does not throw.
    if (!fs::remove(path, ec) && ec)
        throw std::runtime_error("ReSetPanoramaJSPath: cannot delete '" + path + "': " + ec.message());
}

// An unset value still produces an empty line, so the lines after it keep their positions.
void Line(std::string& out, const PanoramaWrapper::Text& v) {
    if (v) out += *v;
    out += '\n';
}

}  // namespace

void PanoramaWrapper::ReSetPanoramaJSPath(const std::string& panoramaPath, const std::string& infoPath) {
    // If this deletion throws, the second file is not touched.
    DeleteShareFile(panoramaPath);
    DeleteShareFile(infoPath);
}

void PanoramaWrapper::CreateImageJSFile(const std::string& panoramaPath, const std::string& prefix,
                                        const std::string& suffix, Texture2D* texture2d) {
    if (texture2d == nullptr) {
        Log::Error("Create Panorama Image Texture2D = null");
        return;
    }
    const std::vector<std::uint8_t> jpeg = EncodeToJPG(*texture2d, 75);
    std::string text = prefix;
    // The bytes are viewed as characters without copying; the explicit size is needed because JPEG
    // data can contain zero bytes.
    text += ::Utils::ToBase64(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    text += suffix;
    text += '\n';
    WriteShareFile(panoramaPath, text, "CreateImageJSFile");
}

// Replaces six strings at once: an unset argument clears the stored value. The invite code has its
// own setter and is left alone.
void PanoramaWrapper::SetUserInfo(Text _userUrl, Text _job, Text _name, Text _level, Text _area,
                                  Text _panoramaUrl) {
    userUrl = std::move(_userUrl);
    job = std::move(_job);
    name = std::move(_name);
    level = std::move(_level);
    area = std::move(_area);
    panoramaUrl = std::move(_panoramaUrl);
}

std::string PanoramaWrapper::UserInfoText(const std::string& prefix, const std::string& suffix) {
    std::string out;
    Line(out, prefix);
    Line(out, userUrl);
    Line(out, job);
    Line(out, name);
    // Unlike the other details, an unset or empty invite code drops its line: the text has 9 lines
    // with it and 8 without, followed by one blank line, if no value contains a line break.
    if (inviteCode && !inviteCode->empty()) Line(out, inviteCode);
    Line(out, level);
    Line(out, area);
    Line(out, panoramaUrl);
    Line(out, suffix);
    out += '\n';
    return out;
}

void PanoramaWrapper::CreateUserInfoFile(const std::string& userInfoPath, const std::string& prefix,
                                         const std::string& suffix) {
    WriteShareFile(userInfoPath, UserInfoText(prefix, suffix), "CreateUserInfoFile");
}

void PanoramaWrapper::Clear() {
    for (Text* t : {&userUrl, &job, &name, &level, &area, &panoramaUrl, &inviteCode})
        t->reset();
}

}  // namespace Utils
