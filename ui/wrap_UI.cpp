/*
 * Gathers the bind functions of the UI widgets into one list for the host and runs none of them
 * itself. A new widget needs its header included here and its function added to the list.
 */
#include "ui/wrap_UI.h"

#include "ui/emoticons/wrap_Emoticons.h"
#include "ui/events/wrap_Events.h"
#include "ui/lists/wrap_ScrollLayout.h"
#include "ui/notice/wrap_Notice.h"
#include "ui/pagers/wrap_Pagers.h"
#include "ui/share/wrap_Share.h"
#include "ui/sorting/wrap_Sorting.h"
#include "ui/text/wrap_TextWidgets.h"
#include "ui/tweens/wrap_Tweens.h"
#include "ui/wrap_TableView.h"

namespace Brisel {

// Some functions, such as BindTweenerWrapper, are global and others, such as BindRange, live in
// Brisel; unqualified names reach both from inside this namespace.
engine::lua::BindList GetUIBindList() {
    // In registry order (no widget here derives from another); one a line.
    // clang-format off
    return {
        &BindSequenceWrapper,
        &BindTweenerWrapper,
        &BindDragPage,
        &BindDragTrigger,
        &BindPointerClickTrigger,
        &BindPointerUpDownTrigger,
        &BindSelectTrigger,
        &BindJoystick,
        &BindCentreNoticeController,
        &BindPages,
        &BindAnimateImage,
        &BindRichTextProcess,
        &BindTextEventTrigger,
        &BindScrollLayout,
        &BindScrollPage,
        &BindUsualEmoticon,
        &BindUsualExpression,
        &BindBarValueIncrement,
        &BindSpriteList,
        &BindTextBgSizeFitter,
        &BindTextNumberIncrement,
        &BindUIAnimationHelper,
        &BindRange,
        &BindTableView,
        &BindEffectNameForUI,
        &BindMultiJoin,
        &BindH5Guide,
        &BindPanoramaWrapper,
    };
    // clang-format on
}

}  // namespace Brisel
