-- Byte helpers for the key exchange: the link's key functions take byte
-- arrays, which cross to scripts as tables of numbers.
local M = {}

function M.FromString(text)
    local out = {}
    for i = 1, #text do
        out[i] = string.byte(text, i)
    end
    return out
end

function M.Hex(bytes)
    local parts = {}
    for i = 1, #bytes do
        parts[i] = string.format("%02x", bytes[i])
    end
    return table.concat(parts)
end

return M
