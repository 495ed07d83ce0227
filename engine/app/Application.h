#pragma once
// Application paths and flags. Paths are set from the command line or the
// configuration file; everything else is settable for tests. Requests the
// headless host cannot carry out itself (quit, open a web page, pause the
// editor) are recorded for the main loop and for tests to read.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, WindowsEditor, LinuxEditor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct Application {
    static inline std::string dataPath = ".";
    static inline std::string streamingAssetsPath = "./StreamingAssets";
    static inline std::string persistentDataPath = "./persistent";
    static inline std::string temporaryCachePath = "./cache";
    static inline bool isEditor = false;
    static inline bool isPlaying = true;
    static inline RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    static inline std::string version = "1.0.0";
    static inline NetworkReachability internetReachability =
        NetworkReachability::ReachableViaLocalAreaNetwork;

    static inline bool quitRequested = false;           // Set by Quit; the main loop ends the run.
    static inline int quitExitCode = 0;                 // The exit code Quit asked for.
    static inline std::vector<std::string> openedURLs;  // Every OpenURL, in call order.
    static inline int editorPauseRequests = 0;          // Number of EditorPause calls.

    // Asks the main loop to stop after the current frame.
    static void Quit(int exitCode = 0) {
        quitRequested = true;
        quitExitCode = exitCode;
    }
    static void OpenURL(std::string_view url) { openedURLs.emplace_back(url); }
    // The editor's pause button; a player build only records it.
    static void EditorPause() { ++editorPauseRequests; }

    // Clears the recorded requests (paths and flags are left alone).
    static void ResetRequests() {
        quitRequested = false;
        quitExitCode = 0;
        openedURLs.clear();
        editorPauseRequests = 0;
    }
};

}  // namespace engine
