// Script side of Aio.LinkHelper: the link settings, the key helpers and the
// exchange that keys a link.

#include "engine/lua/Class.h"
#include "engine/lua/DateTime.h"
#include "net/link/Errors.h"
#include "net/link/Link.h"
#include "net/link/LinkHelper.h"
#include "net/wrap_Net.h"

namespace Aio {

namespace {

std::shared_ptr<LinkHelper> New() {
    return std::make_shared<LinkHelper>();
}
// The result is 1 January 1970 at midnight, marked Utc so that it isn't taken for a local time. A
// new value is built on each call.
engine::lua::DateTime DateStart() {
    engine::lua::DateTime epoch(1970, 1, 1);
    epoch.kind = engine::lua::DateTime::Utc;
    return epoch;
}
Bytes Concat(ArrayRef a, ArrayRef b) {
    return LinkHelper::Concat(Need(a, "a"), Need(b, "b"));
}
Bytes GenerateKeyByPassword(ArrayRef identity, ArrayRef password, ArrayRef nonce) {
    return LinkHelper::GenerateKeyByPassword(Need(identity, "identity"), Need(password, "password"),
                                             Need(nonce, "nonce"));
}
// Throws ArgumentNullException for a null link before the arrays are looked at, because the next
// statement dereferences the pointer. The three Need calls name their argument, so an error can
// say which array it concerns.
Bytes GenKeyExchange(std::shared_ptr<Link> link, ArrayRef userName, ArrayRef token, ArrayRef nonce) {
    if (!link) throw ArgumentNullException("link");
    return LinkHelper::GenKeyExchangeNonceAndSetInOutSecurity(*link, Need(userName, "userName"),
                                                              Need(token, "token"), Need(nonce, "nonce"));
}

}  // namespace

void BindLinkHelper(lua_State* L) {
    using namespace engine::lua;
    // Functions that take arrays or a link go through the wrappers above, while CurrentTimeMillis
    // is bound directly. The settings are bound by address to LinkHelper's own statics, not to
    // copies made here. GenKeyExchange is registered under the longer name of the function it
    // calls, which is the name scripts must use.
    Class<LinkHelper>(L, "Aio.LinkHelper")
        .factory<&New>()
        .staticProperty<&DateStart>("DateStart")
        .staticField<&LinkHelper::linkIp>("linkIp")
        .staticField<&LinkHelper::linkIpv6>("linkIpv6")
        .staticField<&LinkHelper::linkPort>("linkPort")
        .staticField<&LinkHelper::userNamePrefix>("userNamePrefix")
        .staticField<&LinkHelper::userNameOverride>("userNameOverride")
        .staticMethod<&LinkHelper::CurrentTimeMillis>("CurrentTimeMillis")
        .staticMethod<&Concat>("Concat")
        .staticMethod<&GenerateKeyByPassword>("GenerateKeyByPassword")
        .staticMethod<&GenKeyExchange>("GenKeyExchangeNonceAndSetInOutSecurity")
        .finish();
}

}  // namespace Aio
