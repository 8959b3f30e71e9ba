-- builtins - library functions called in a loop
local s = 0.0
for i = 1, 1300000 do
  s = s + math.sqrt(i) + math.abs(math.sin(i)) + math.ceil(i / 3.0) + #tostring(i)
end
print("checksum " .. string.format("%.6g", s))
