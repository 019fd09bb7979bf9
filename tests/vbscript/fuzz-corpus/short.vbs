If a Then b Else c
Select Case x
Case 1 To 2, Is > 3
End Select
