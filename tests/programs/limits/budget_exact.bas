A = 1
B = 2
PRINT A + B
