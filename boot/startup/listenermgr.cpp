/*
 * Turns a tip number into text and hands it to tipsAction through the text overload.
 */
#include "boot/startup/listenermgr.h"

#include "boot/update/ResTipsString.h"

listenermgr listenermgr::mgr;

void listenermgr::Tips(int tipsId) {
    Tips(Utils::ResTipsString::GetTips(tipsId));
}

void listenermgr::Tips(std::string_view tips) {
    if (!tips.empty()) mgr.tipsAction.Invoke(std::string(tips));
}
