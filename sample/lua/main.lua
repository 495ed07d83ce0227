-- Entry module of the bundled sample: the host runs it with
--   brisel --data sample --lua-dir sample/lua --entry main
-- and calls Update every frame.
local frames = 0

local M = {}

function M.Update()
    frames = frames + 1
    if frames <= 3 then
        print(string.format("sample script: frame %d", frames))
    end
end

print("sample script: loaded")
-- Host classes are reachable by their script names.
print("sample script: " .. Utils.StringUtils.SubString("brisel host", 6))
return M
