#pragma once
// The table dispatcher: the pack loader's processor, which reads every table
// of a table stream into its table class, reports the tables it lacks and
// the names it does not know, and then links the references of every table
// that has them.
//
// All load problems of every load go to the one collector `Errors`, which
// only grows. A name that is no known table is recorded once as
// ConfigDataAdd and the rest of its segment is passed over (the stream
// holds no table length, and tables never span segments); the tables lost
// that way surface as ConfigNull. Failures of the stream or of a table's
// rows (a repeated key, a row cut short) leave Process at once.

#include <string>
#include <vector>

#include "config/framework/LoadErrors.h"
#include "config/framework/Stream.h"

namespace EffectorCfg {

class CSVProcessor {
public:
    static inline Config::LoadErrors Errors;  // Every load's problems, in recording order.

    static void Process(Config::Stream& os);

    // The names of the tables it knows, in expected-list (ordinal) order.
    static std::vector<std::string> ExpectedNames();
    // The tables whose references the resolve pass links, in its order.
    static std::vector<std::string> ResolveOrder();
};

}  // namespace EffectorCfg
