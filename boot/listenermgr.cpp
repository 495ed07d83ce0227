/*
 * Turns tip ids into text and passes non-empty tips to the shared instance's tipsAction.
 */
#include "boot/listenermgr.h"

#include "boot/ResTipsString.h"

listenermgr listenermgr::mgr;

void listenermgr::Tips(int tipsId) {
    Tips(Utils::ResTipsString::GetTips(tipsId));
}

void listenermgr::Tips(std::string_view tips) {
    if (!tips.empty()) mgr.tipsAction.Invoke(std::string(tips));
}
