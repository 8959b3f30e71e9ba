-- sieve - the sieve of Eratosthenes over an array, 500 times
local n = 8190
local total = 0
for r = 1, 500 do
  local c = {}
  for i = 1, n do c[i] = 0 end
  local count = 0
  for i = 2, n do
    if c[i] == 0 then
      count = count + 1
      if i <= n // i then
        for j = i * i, n, i do c[j] = 1 end
      end
    end
  end
  total = total + count
end
print("checksum " .. total)
