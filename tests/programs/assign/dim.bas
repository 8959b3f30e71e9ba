REM dim.bas - DIM of several arrays, re-dimensioning, many dimensions,
REM and a function called as a statement with its result dropped
DIM A(3), B$(2, 2), C%(2, 3, 4)
A(3) = 1.5
B$(2, 1) = "x"
C%(2, 3, 4) = 7
PRINT A(3); B$(2, 1); C%(2, 3, 4); C%(1, 1, 1)
DIM A(3)
PRINT A(3)
DIM D(2.9)
D(2) = 4
PRINT D(2)
DIM E(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2)
E(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2) = 20
PRINT E(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2)
LEN%("abc")
SQR(16) PRINT "called"
RND
PRINT "done"
