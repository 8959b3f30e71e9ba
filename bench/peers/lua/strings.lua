-- strings - building strings by concatenation and measuring them
local total = 0
for r = 1, 3500 do
  local a = ""
  for i = 1, 400 do
    a = a .. "ab" .. tostring(i)
  end
  total = total + #a
end
print("checksum " .. total)
