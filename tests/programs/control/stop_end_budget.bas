REM stop_end_budget.bas - with one statement a run, STOP and END are met
REM first by the budget stop, then run from their code: the stops, the
REM place after each and the end of the run are as
REM reading has them
X% = 1
STOP
PRINT 5
END PRINT 6
PRINT 7
