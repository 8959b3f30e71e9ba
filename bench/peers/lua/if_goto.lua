-- if_goto - a loop made of an if and a backward goto
local i, s = 0, 0
::top::
i = i + 1
if i - i // 3 * 3 == 0 then s = s + 1 end
if i < 4500000 then goto top end
print("checksum " .. s)
