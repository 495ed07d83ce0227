-- Stand-in of the game's logger, for the remote console: its default
-- prefix takes Print from here, so what a console chunk prints goes to the
-- engine log and from there back to every console client.
local M = {}

function M.Print(...)
    local parts = {}
    for i = 1, select("#", ...) do
        parts[i] = tostring((select(i, ...)))
    end
    Debug.Log(table.concat(parts, "\t"))
end

return M
