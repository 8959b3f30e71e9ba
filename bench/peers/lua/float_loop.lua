-- float_loop - floating arithmetic in a numeric for loop
local s = 0.0
for i = 1, 7000000 do
  s = s + i * 0.5 - i / 4
end
print("checksum " .. string.format("%.6g", s))
