-- Formats the lines the sample prints, so every milestone looks alike.
local M = {}

function M.Say(fmt, ...)
    print("sample: " .. string.format(fmt, ...))
end

return M
