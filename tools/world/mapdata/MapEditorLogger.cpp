/*
 * Builds log lines with colour and bold tags and sends them to the engine log. Both logging
 * methods go through Compose, which tags the message and its values separately and then formats
 * the values into the message, converting to UTF-16 for the formatter and back to UTF-8
 * afterwards.
 */
#include "tools/world/mapdata/MapEditorLogger.h"

#include "core/text/StringUtils.h"
#include "engine/log/Log.h"
#include "engine/text/Utf.h"

namespace MapEditor {
namespace {

const char* ColorWord(LoggerColor color) {
    switch (color) {
        case LoggerColor::blue: return "blue";
        case LoggerColor::magenta: return "magenta";
        case LoggerColor::maroon: return "maroon";
        case LoggerColor::orange: return "orange";
        case LoggerColor::red: return "red";
        case LoggerColor::purple: return "purple";
        case LoggerColor::yellow: return "yellow";
        case LoggerColor::white: return "white";
        case LoggerColor::cyan: return "cyan";
        case LoggerColor::lightblue: return "lightblue";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "white";
}

}  // namespace

// Bold goes outside the colour: "hi" in bold red gives <b><color=red>hi</color></b>.
std::string MapEditorLogger::AddColor(const std::string& word, LoggerColor color, bool bold) {
    std::string text = std::string("<color=") + ColorWord(color) + ">" + word + "</color>";
    return bold ? "<b>" + text + "</b>" : text;
}

// Rewrites the caller's vector and returns that same vector; a second call would nest another pair
// of tags.
std::vector<std::string>& MapEditorLogger::ReplaceWordList(std::vector<std::string>& values) {
    for (std::string& v : values)
        v = AddColor(v, LoggerColor::yellow, true);
    return values;
}

std::string MapEditorLogger::Compose(const std::string& message, std::vector<std::string> values, LoggerColor color,
                                     bool bold) {
    // Works on Compose's own copy of the values.
    ReplaceWordList(values);
    std::vector<Utils::FormatArg> args;
    for (const std::string& v : values)
        args.emplace_back(engine::Utf8ToUtf16(v));
    const std::u16string format = engine::Utf8ToUtf16(AddColor(message, color, bold));
    return engine::Utf16ToUtf8(Utils::StringUtils::FormatString(format, args));
}

void MapEditorLogger::Log(const std::string& message, std::vector<std::string> values) {
    engine::Log::Info(Compose(message, std::move(values), LoggerColor::lightblue, false));
}

void MapEditorLogger::LogError(const std::string& message, std::vector<std::string> values) {
    engine::Log::Info(Compose(message, std::move(values), LoggerColor::red, true));
}

}  // namespace MapEditor
