#pragma once
// Application paths and flags. Paths are set from the command line or the
// configuration file; everything else is settable for tests.

#include <string>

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
    static inline NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace engine
