/*
 * Holds the Lua source that gives bound classes their member lookup and gives scripts their
 * vector, quaternion, colour and rectangle values. The chunk takes the host's helpers (fixed,
 * euler, toEuler, angleAxis), replaces the global pairs, sets the value types as globals and
 * returns B. Each lookup closure tries its own tables first and then calls the parent's closure,
 * so a parent's closure must exist before the child's is made. B.vectorMeta lists the metatables
 * in the order Vector2, Vector3, Vector4, Quaternion, Color, Rect.
 */
#include "engine/lua/Prelude.h"

namespace engine::lua {

// The text is a raw literal, so it must not contain the closing mark that ends it. In
// makeStaticNewIndex, find returns a setter, false for a read-only member or nil for an unknown
// key; only nil lets the value be stored. Vector components left out become 0, so Vector3(1, 2) is
// (1, 2, 0), while Color's alpha becomes 1. Equality compares squared length with 1e-10: a
// difference of 0.000005 on one axis gives 2.5e-11 and counts as equal. Constants such as
// Vector3.zero build a new table per read, so changing one leaves the next read intact.
const char* PreludeSource() {
    return R"LUA(
local helpers = ...
local rawget, rawset, error, tostring, type, setmetatable, getmetatable =
    rawget, rawset, error, tostring, type, setmetatable, getmetatable
local sqrt = math.sqrt
-- Fixed-point text as the host writes it (exact ties away from zero, no "-0").
local fixed = helpers.fixed
local B = {}

-- pairs() honours a __pairs metamethod, as later Lua versions do, so host
-- maps can be walked.
do
  local rawpairs = pairs
  _G.pairs = function(t)
    local mt = getmetatable(t)
    local p = type(mt) == "table" and rawget(mt, "__pairs") or nil
    if p ~= nil then return p(t) end
    return rawpairs(t)
  end
end

-- Instance lookup: operations, then getters, then the parent type's lookup.
-- Engine objects (given `alive`) read nil for every member once destroyed.
function B.makeIndex(methods, getters, parent, alive)
  if alive then
    local inner = B.makeIndex(methods, getters, parent)
    return function(o, k)
      if not alive(o) then return nil end
      return inner(o, k)
    end
  end
  if parent then
    return function(o, k)
      local m = methods[k]
      if m ~= nil then return m end
      local g = getters[k]
      if g ~= nil then return g(o) end
      return parent(o, k)
    end
  end
  return function(o, k)
    local m = methods[k]
    if m ~= nil then return m end
    local g = getters[k]
    if g ~= nil then return g(o) end
    return nil
  end
end

-- Instance writes: setters, then the parent's; nothing else can be stored.
function B.makeNewIndex(setters, parent, fail)
  if parent then
    return function(o, k, v)
      local s = setters[k]
      if s ~= nil then return s(o, v) end
      return parent(o, k, v)
    end
  end
  return function(o, k, v)
    local s = setters[k]
    if s ~= nil then return s(o, v) end
    return fail(o, k)
  end
end

-- Static reads: static getters, then the parent class table.
function B.makeStaticIndex(sgetters, parentClass)
  return function(t, k)
    local g = sgetters[k]
    if g ~= nil then return g(t) end
    if parentClass ~= nil then return parentClass[k] end
    return nil
  end
end

-- Static writes: a setter up the chain; a read-only member is an error;
-- an unknown key is stored in the class table so scripts can extend it.
function B.makeStaticNewIndex(ssetters, sgetters, parentFind, name)
  local function find(k)
    local s = ssetters[k]
    if s ~= nil then return s end
    if sgetters[k] ~= nil then return false end
    if parentFind ~= nil then return parentFind(k) end
    return nil
  end
  local function newindex(t, k, v)
    local s = find(k)
    if s then return s(t, v) end
    if s == false then error("member '" .. tostring(k) .. "' of " .. name .. " has no setter", 2) end
    rawset(t, k, v)
  end
  return newindex, find
end

-- Vector values: plain tables {x=, y=, ...} sharing one metatable per kind.
local function defineVector(name, fields)
  local n = #fields
  local class, meta, methods = {}, {}, {}
  local function make(...)
    local v, args = {}, {...}
    for i = 1, n do v[fields[i]] = args[i] or 0 end
    return setmetatable(v, meta)
  end
  local function map2(a, b, f)
    local v = {}
    for i = 1, n do local k = fields[i]; v[k] = f(a[k], b[k]) end
    return setmetatable(v, meta)
  end
  local function scale(a, s)
    local v = {}
    for i = 1, n do local k = fields[i]; v[k] = a[k] * s end
    return setmetatable(v, meta)
  end
  local function sqr(a)
    local s = 0
    for i = 1, n do local c = a[fields[i]]; s = s + c * c end
    return s
  end
  class.new = make
  function class.Dot(a, b)
    local s = 0
    for i = 1, n do local k = fields[i]; s = s + a[k] * b[k] end
    return s
  end
  function class.Distance(a, b) return sqrt(sqr(map2(a, b, function(p, q) return p - q end))) end
  function class.Lerp(a, b, t)
    if t < 0 then t = 0 elseif t > 1 then t = 1 end
    return map2(a, b, function(p, q) return p + (q - p) * t end)
  end
  function class.Scale(a, b) return map2(a, b, function(p, q) return p * q end) end
  meta.__add = function(a, b) return map2(a, b, function(p, q) return p + q end) end
  meta.__sub = function(a, b) return map2(a, b, function(p, q) return p - q end) end
  meta.__mul = function(a, b)
    if type(a) == "number" then return scale(b, a) end
    return scale(a, b)
  end
  meta.__div = function(a, s) return scale(a, 1 / s) end
  meta.__unm = function(a) return scale(a, -1) end
  -- Equal within the engine's vector tolerance (1e-5 in length).
  meta.__eq = function(a, b) return sqr(map2(a, b, function(p, q) return p - q end)) < 1e-10 end
  meta.__tostring = function(a)
    local parts = {}
    for i = 1, n do parts[i] = fixed(a[fields[i]], 2) end
    return "(" .. table.concat(parts, ", ") .. ")"
  end
  meta.__index = function(v, k)
    local m = methods[k]
    if m ~= nil then return m end
    if k == "magnitude" then return sqrt(sqr(v)) end
    if k == "sqrMagnitude" then return sqr(v) end
    if k == "normalized" then
      local len = sqrt(sqr(v))
      if len > 1e-5 then return scale(v, 1 / len) end
      return make()
    end
    return nil
  end
  function methods.Set(v, ...)
    local args = {...}
    for i = 1, n do v[fields[i]] = args[i] or 0 end
  end
  function methods.Normalize(v)
    local len = sqrt(sqr(v))
    for i = 1, n do local k = fields[i]; v[k] = len > 1e-5 and v[k] / len or 0 end
  end
  setmetatable(class, {__call = function(_, ...) return make(...) end,
    __index = function(_, k)
      if k == "zero" then return make() end
      if k == "one" then local v = make(); for i = 1, n do v[fields[i]] = 1 end; return v end
      return nil
    end})
  _G[name] = class
  return class, meta, make
end

local V2 = defineVector("Vector2", {"x", "y"})
local V3, V3meta, V3make = defineVector("Vector3", {"x", "y", "z"})
defineVector("Vector4", {"x", "y", "z", "w"})
function V3.Cross(a, b)
  return V3make(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end
local V3index = getmetatable(V3).__index
getmetatable(V3).__index = function(t, k)
  if k == "up" then return V3make(0, 1, 0) end
  if k == "down" then return V3make(0, -1, 0) end
  if k == "forward" then return V3make(0, 0, 1) end
  if k == "back" then return V3make(0, 0, -1) end
  if k == "right" then return V3make(1, 0, 0) end
  if k == "left" then return V3make(-1, 0, 0) end
  return V3index(t, k)
end

-- Quaternion {x, y, z, w}; Euler conversions use the engine's convention.
local Q, Qmeta = {}, {}
local function qmake(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 1}, Qmeta) end
Q.new = qmake
function Q.Euler(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  return qmake(helpers.euler(x, y, z))
end
function Q.AngleAxis(angle, axis) return qmake(helpers.angleAxis(angle, axis.x, axis.y, axis.z)) end
function Q.Inverse(q) return qmake(-q.x, -q.y, -q.z, q.w) end
function Q.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
Qmeta.__mul = function(a, b)
  if getmetatable(b) == Qmeta then
    return qmake(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                 a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                 a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
  end
  -- Rotates a vector: v + 2w(u x v) + 2u x (u x v).
  local tx = 2 * (a.y * b.z - a.z * b.y)
  local ty = 2 * (a.z * b.x - a.x * b.z)
  local tz = 2 * (a.x * b.y - a.y * b.x)
  return V3make(b.x + a.w * tx + (a.y * tz - a.z * ty),
                b.y + a.w * ty + (a.z * tx - a.x * tz),
                b.z + a.w * tz + (a.x * ty - a.y * tx))
end
Qmeta.__eq = function(a, b) return math.abs(Q.Dot(a, b)) > 1 - 1e-6 end
Qmeta.__tostring = function(q)
  return "(" .. fixed(q.x, 5) .. ", " .. fixed(q.y, 5) .. ", " .. fixed(q.z, 5) .. ", " .. fixed(q.w, 5) .. ")"
end
Qmeta.__index = function(q, k)
  if k == "eulerAngles" then return V3make(helpers.toEuler(q.x, q.y, q.z, q.w)) end
  return nil
end
setmetatable(Q, {__call = function(_, ...) return qmake(...) end,
  __index = function(_, k) if k == "identity" then return qmake(0, 0, 0, 1) end end})
_G.Quaternion = Q

-- Colour {r, g, b, a}: alpha defaults to 1.
local C, Cmeta, Cmake = defineVector("Color", {"r", "g", "b", "a"})
local function cmake(r, g, b, a) return Cmake(r or 0, g or 0, b or 0, a or 1) end
C.new = cmake
local Cconst = {white = {1, 1, 1, 1}, black = {0, 0, 0, 1}, clear = {0, 0, 0, 0}, red = {1, 0, 0, 1},
  green = {0, 1, 0, 1}, blue = {0, 0, 1, 1}, yellow = {1, 0.92156863, 0.015686275, 1}, gray = {0.5, 0.5, 0.5, 1}}
setmetatable(C, {__call = function(_, ...) return cmake(...) end,
  __index = function(_, k) local c = Cconst[k]; if c then return Cmake(c[1], c[2], c[3], c[4]) end end})

-- Rectangle {x, y, width, height}: position of the minimum corner and size.
local R, Rmeta = {}, {}
local function rmake(x, y, w, h) return setmetatable({x = x or 0, y = y or 0, width = w or 0, height = h or 0}, Rmeta) end
R.new = rmake
function R.MinMaxRect(x0, y0, x1, y1) return rmake(x0, y0, x1 - x0, y1 - y0) end
local Rmethods = {}
function Rmethods.Contains(r, p)
  return p.x >= r.x and p.x < r.x + r.width and p.y >= r.y and p.y < r.y + r.height
end
Rmeta.__index = function(r, k)
  local m = Rmethods[k]
  if m ~= nil then return m end
  if k == "xMin" then return math.min(r.x, r.x + r.width) end
  if k == "xMax" then return math.max(r.x, r.x + r.width) end
  if k == "yMin" then return math.min(r.y, r.y + r.height) end
  if k == "yMax" then return math.max(r.y, r.y + r.height) end
  if k == "center" then return V2.new(r.x + r.width / 2, r.y + r.height / 2) end
  if k == "size" then return V2.new(r.width, r.height) end
  if k == "position" then return V2.new(r.x, r.y) end
  return nil
end
Rmeta.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.width == b.width and a.height == b.height end
Rmeta.__tostring = function(r)
  return "(x:" .. fixed(r.x, 2) .. ", y:" .. fixed(r.y, 2) .. ", width:" .. fixed(r.width, 2) ..
         ", height:" .. fixed(r.height, 2) .. ")"
end
setmetatable(R, {__call = function(_, ...) return rmake(...) end})
_G.Rect = R

B.vectorMeta = {getmetatable(V2.new()), V3meta, getmetatable(_G.Vector4.new()), Qmeta, Cmeta, Rmeta}
return B
)LUA";
}

}  // namespace engine::lua
