-- print_file - 500000 text lines to a file, some read back
local f = io.open("bench_print.txt", "w")
for i = 1, 500000 do
  f:write(i, "\t", i * 2, "\n")
end
f:close()
f = io.open("bench_print.txt", "r")
local s = 0
for i = 1, 1000 do
  local a, b = f:read("n", "n")
  s = s + a + b
end
f:close()
os.remove("bench_print.txt")
print("checksum " .. s)
