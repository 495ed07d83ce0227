#pragma once
// Turns a table pack into one table stream and hands it to the processor
// the caller installed (in practice the table dispatcher). A table pack is
// a folder with "entry.txt" (segment names separated by ",") and one zip
// archive per segment; archive N + ".zip" holds an entry named N (letter
// case ignored) whose inflated content is that segment.
//
// LoadPack fetches the pack among the resources, one file after the other,
// in a frame-sliced task, then calls Processor and Done. LoadPackByDirectory
// opens every "*.zip" of a local folder, calls Processor and returns; it
// never calls Done. The segment readers inflate straight from the archives
// while Processor runs; the archives are closed (and their bytes released)
// when it returns, or at once on any failure.
//
// Failures: LoadPack logs one error (a fetch naming its URL and step, any
// other failure with its message) and ends without calling Done;
// LoadPackByDirectory raises to its caller. Tables read before a failure
// keep what they read. Main thread only.

#include <filesystem>
#include <functional>
#include <string>

#include "config/framework/Stream.h"
#include "engine/tasks/Task.h"

namespace engine {
class GameBehaviour;
}

namespace Config {

class CSVLoader {
public:
    using ProcessConfigStream = std::function<void(Stream&)>;
    using LoadDone = std::function<void()>;

    static inline ProcessConfigStream Processor;  // Reads the stream of each load; unset at start.
    static inline LoadDone Done;                  // Told when a LoadPack has finished; unset at start.

    // Starts the loader task on the component; its first fetch is issued
    // before this returns. Without a Processor nothing starts (logged).
    // `pack` is relative to the content root, without a trailing "/".
    static engine::TaskHandle LoadPack(std::string pack, engine::GameBehaviour* behaviour);
    // The loader task, not started.
    static engine::Task loadAsync(std::string pack);
    // Synchronous. The archives are taken in name order (ordinal, ".zip"
    // matched without regard to case), so every machine loads alike. Raises
    // std::logic_error without a Processor, ArgumentOutOfRangeError for a
    // folder without archives (Processor not called), and whatever opening,
    // reading or Processor raised.
    static void LoadPackByDirectory(const std::filesystem::path& packDir);

    // The "*.zip" files directly inside the folder, in load order.
    static std::vector<std::filesystem::path> ListSegmentArchives(const std::filesystem::path& packDir);
};

}  // namespace Config
