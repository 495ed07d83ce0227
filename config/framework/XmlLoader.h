#pragma once
// Fetches zipped XML files and hands the text of each to the caller's
// callback. LoadPack loads every file that a pack's "entry.txt" lists (each
// name is the whole file name, backslashes read as slashes) and then calls
// `done`; LoadZippedXmlFile loads one file. Each archive's first entry is
// read, whatever its name, decoded as UTF-8 (a byte-order mark dropped,
// ill-formed sequences repaired) and handed over as soon as it has arrived;
// the archive is closed at once. An archive without entries is logged at
// information level and skipped.
//
// Each load is a frame-sliced task on the caller's component, one fetch in
// flight. A failed fetch, an unsafe name, a file that is not a zip archive
// or a failure while reading or inside the callback ends the task with one
// logged error; the files handed over before stay handed over and `done` is
// not called. No state of its own: loads never interact. Main thread only.

#include <functional>
#include <string>

#include "engine/tasks/Task.h"

namespace engine {
class GameBehaviour;
}

namespace Config {

class XmlLoader {
public:
    using ProcessXml = std::function<void(const std::string& xml, const std::string& xmlpath)>;
    using LoadDone = std::function<void()>;

    // `pack` is relative to the content root, without a trailing "/". The
    // first fetch is issued before this returns. Without a processor nothing
    // starts (logged); an unset `done` is not called.
    static engine::TaskHandle LoadPack(std::string pack, engine::GameBehaviour* behaviour, ProcessXml processor,
                                       LoadDone done);
    // `fpath` is relative to the content root and reaches the processor unchanged.
    static engine::TaskHandle LoadZippedXmlFile(std::string fpath, engine::GameBehaviour* behaviour,
                                                ProcessXml processor);

    // The two tasks, not started.
    static engine::Task loadAsync(std::string pack, ProcessXml processor, LoadDone done);
    static engine::Task loadAsyncFile(std::string file, ProcessXml processor);
};

}  // namespace Config
