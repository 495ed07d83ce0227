#pragma once
// The error panel: a message and one button under
// "/CanvasLayers/loading/PanelError". The fatal forms quit the application
// when the button is pressed. Without the panel every report does nothing.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ResUpdater {

class MyReporter {
public:
    using Callback = std::function<void()>;

    static void Error(std::optional<std::string_view> err, Callback callback);
    static void FatalError(std::optional<std::string_view> err);
    static void FatalError(std::optional<std::string_view> err, Callback callback) {
        Error(err, std::move(callback));
    }
    static void FatalNetworkError(std::string_view errorInfo);
    static void FatalNetworkError(std::string_view errorInfo, Callback callBack);
    static void SetErrorCaptionAndButtonText(std::string_view caption, std::string_view button);
    static void CloseError();
};

}  // namespace ResUpdater
