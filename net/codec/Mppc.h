#pragma once
// Constants shared by the MPPC encoder and decoder.

namespace Aio {

enum Mppc : unsigned {
    CtrlOffEob = 0,     // the copy offset value that marks the end of a block
    MppcHistLen = 8192  // history size in bytes
};

}  // namespace Aio
