-- Entry module of the bundled sample. The host runs it either from the
-- script packages after start-up (the entry object's script component) or
-- as a loose file:
--   brisel --data sample --lua-dir sample/lua --entry main
-- Either way Update runs every frame.
--
-- It shows that the packages are all there (one module from each), then
-- connects to the game server named by the start-up settings
-- (Aio.LinkHelper.linkIp / linkPort), answers the key exchange, sends one
-- protocol, checks the echo and says how it went. When the exchange
-- succeeded it quits the application (exit code 0); after a failure the
-- host's frame limit ends the run. It stays when the remote script console
-- runs: with
-- --set devtools.console.enabled=true it starts ADebugger.ADebugServer on
-- port 10080 and the run goes on (until the host's frame limit) so that
--   devconsole 127.0.0.1 10080 'dolua print(1)'
-- can talk to it.
local panel = require("ui.panel")
local loading = require("ui.loading")
local bytes = require("module.bytes")
local game = require("cfg.game")
local protocol = require("coder.protocol")
local say = panel.Say

-- One module of each script package, in the packages' load order.
local PACKAGE_MODULES = {
    "ui.loading", "module.bytes", "cfg.game", "cfgtask.tasks", "coder.protocol", "cfgasset.assets",
    "cfgcommon.common", "cfgui.windows", "cfgitem.items", "cfgshop.shops", "cfgfashioncloth.cloth",
    "cfgnpc.npcs", "cfgmap.maps", "cfgskill.skills", "cfgbuff.buffs", "cfgeffect.effects",
    "cfgscene.scenes", "serverlist.servers",
}

local M = {}

-- The remote script console, when the settings let it start.
local console = nil
if Settings.GetBool("devtools.console.enabled", false) then
    local go = GameObject("console")
    console = go:AddComponent("ADebugger.ADebugServer")
    print(string.format("sample script: remote console on port %d", console.Port))
end

local frames = 0
local phase = "start"   -- start, connecting, exchanging, echoing, done
local link = nil
local deadline = 0
local greeting = "hello from the sample script"
local number = 0

local function now()
    return Aio.LinkHelper.CurrentTimeMillis()
end

local function finish(outcome, ok)
    if phase == "done" then return end
    phase = "done"
    say("%s", outcome)
    say("game server exchange %s", ok and "succeeded" or "failed")
    if link then link:Close() end
    -- The console stays for its clients; otherwise a good exchange ends the run.
    if ok and not console then Application.Quit() end
end

local function countPackages()
    local found = 0
    for _, name in ipairs(PACKAGE_MODULES) do
        local ok, value = pcall(require, name)
        if ok and type(value) == "table" then
            found = found + 1
        else
            say("module %s is missing: %s", name, tostring(value))
        end
    end
    return found
end

local function userName()
    local name = Aio.LinkHelper.userNameOverride
    if name == nil or name == "" then name = Aio.LinkHelper.userNamePrefix .. "1" end
    return name
end

local function onProtocol(kind, stream)
    if kind == protocol.SERVER_NONCE and phase == "connecting" then
        phase = "exchanging"
        local user = bytes.FromString(userName())
        local token = bytes.FromString(game.exchangeToken)
        local nonce = Aio.LinkHelper.GenKeyExchangeNonceAndSetInOutSecurity(link, user, token,
                                                                            stream:UnmarshalBytes())
        local reply = Aio.OctetsStream()
        reply:MarshalBytes(user):MarshalBytes(nonce)
        link:SendProtocol(protocol.CLIENT_NONCE, reply)
        say("key exchange answered as user '%s' (client nonce of %d bytes)", userName(), nonce.Length)

        phase = "echoing"
        number = frames
        local message = Aio.OctetsStream()
        message:MarshalString(greeting):MarshalInt(number)
        link:SendProtocol(protocol.ECHO, message)
        say("protocol %d sent, ciphered and compressed", protocol.ECHO)
        return
    end
    if kind == protocol.ECHO and phase == "echoing" then
        local text = stream:UnmarshalString()
        local value = stream:UnmarshalInt()
        if text == greeting and value == number then
            finish(string.format("echo of protocol %d received intact: \"%s\", %d", kind, text, value), true)
        else
            finish(string.format("echo of protocol %d differs: \"%s\", %d", kind, text, value), false)
        end
        return
    end
    finish(string.format("unexpected protocol %d while %s", kind, phase), false)
end

local function connect()
    local ip, port = Aio.LinkHelper.linkIp, Aio.LinkHelper.linkPort
    say("connecting to the game server at %s:%d", ip, port)
    link = Aio.Link(ip, port, 0, 0, 65536)
    link.OnConnected = function() say("connected; waiting for the key exchange") end
    link.OnNetException = function(message, detail)
        finish(string.format("game server unreachable or closed: %s (%s)", message, detail), false)
    end
    link.OnRecvProtocol = onProtocol
    phase = "connecting"
    deadline = now() + game.answerTimeoutMs
    link:Connect()
end

function M.Update()
    frames = frames + 1
    if frames <= 3 then
        print(string.format("sample script: frame %d", frames))
    end
    if phase == "start" then
        say("entry module running; loading screen release %s", loading.release)
        say("modules from %d of %d script packages loaded", countPackages(), #PACKAGE_MODULES)
        local list = require("serverlist.servers")
        say("server list from the %s: %d server(s)", list.source, #list.servers)
        connect()
    end
    if link and phase ~= "done" then
        link:Process(100)
        link:LateProcess()
        if phase ~= "done" and now() > deadline then
            finish(string.format("no answer from the game server within %d ms", game.answerTimeoutMs), false)
        end
    end
end

print("sample script: loaded")
-- Host classes are reachable by their script names.
print("sample script: " .. Utils.StringUtils.SubString("brisel host", 6))
return M
