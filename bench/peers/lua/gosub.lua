-- gosub - a subroutine called in a loop
local s = 0
local i = 0
local function sub()
  s = s + i - i // 2 * 2
end
for k = 1, 5000000 do
  i = k
  sub()
end
print("checksum " .. s)
