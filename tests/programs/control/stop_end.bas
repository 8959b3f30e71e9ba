REM stop_end.bas - STOP discards variables, arrays, labels and channels and
REM goes on; END does the same and ends the run
X = 1
DIM A(2)
STOP
X = 2
PRINT X
DIM A(1)
PRINT A(1)
END PRINT "not reached"
PRINT "not reached"
