-- The six kinds of bench/vbscript/*.vbs in Lua 5.4, timed in-process
-- (medians of five), for side-by-side runs: lua5.4 bench/vbscript/kinds.lua
local function loop()
  local n = 0
  for i = 1, 1000000 do n = n + i % 7 end
  return n
end
local function concat()
  -- Lua strings are immutable and s = s .. "ab" copies the whole text
  -- each time (quadratic: seconds); a buffer joined once is how Lua
  -- builds a text piece by piece.
  local parts = {}
  for i = 1, 200000 do parts[i] = "ab" end
  local s = table.concat(parts)
  local t = ""
  for i = 1, 20000 do
    t = "<" .. i .. ">" .. t .. ""
    if #t > 1000 then t = "" end
  end
  return #s + #t
end
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
local function array()
  local a = {}
  for i = 0, 999999 do a[i] = i * 2 end
  local total = 0
  for i = 0, 999999 do total = total + a[i] end
  return total
end
local function mix(a, b, c) return a + b * c end
local function calls()
  local n = 0
  for i = 1, 200000 do n = mix(n, i, 2) % 1000003 end
  return n
end
local function strings()
  local s = "The quick brown fox jumps over the lazy dog"
  local n = 0
  for i = 1, 100000 do
    local st = i % 40
    local t = s:sub(st + 1, st + 3)
    n = n + (s:find(t, 1, true) or 0)
    t = t:upper()
    t = s:gsub("o", t)  -- t holds letters only: no pattern escapes
    n = n + #t
  end
  return n
end
local kinds = {
  {"loop", loop}, {"concat", concat}, {"fib", function() return fib(25) end},
  {"array", array}, {"calls", calls}, {"strings", strings},
}
for _, k in ipairs(kinds) do
  local times = {}
  for r = 1, 5 do
    local t0 = os.clock(); k[2](); times[r] = os.clock() - t0
  end
  table.sort(times)
  print(string.format("%s %.1f ms", k[1], times[3] * 1000))
end
