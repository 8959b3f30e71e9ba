-- int_loop - integer arithmetic in a numeric for loop
local s = 0
for i = 1, 4000000 do
  s = s + i * 3 - i // 7 * 7 - 2 * i
end
print("checksum " .. s)
