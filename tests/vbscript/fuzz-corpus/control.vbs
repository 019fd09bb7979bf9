' If, Select Case, For, For Each, Do, While and With, with Exit.
Dim i, s, n
For i = 1 To 10 Step 3 : s = s & i & "," : Next
Echo s, i
s = ""
For i = 5 To 1 Step -2 : s = s & i : Next
Echo s, i
For i = 1 To 0 : Echo "never" : Next
For i = 0.5 To 1.5 Step 0.5 : s = s & "|" & i : Next
Echo s
n = 0
Do While n < 3 : n = n + 1 : Loop
Echo n
Do : n = n - 1 : Loop Until n = 0
Echo n
Do Until n = 5
  n = n + 1
  If n = 2 Then Exit Do
Loop
Echo n
Do : n = n + 1 : Loop While n < 10
Echo n
While n > 7 : n = n - 1 : Wend
Echo n
Do
  n = n + 1
  If n >= 12 Then Exit Do
Loop
Echo n
Select Case n
  Case 1, 2 : Echo "small"
  Case 3 To 11 : Echo "mid"
  Case Is >= 12 : Echo "big"
  Case Else : Echo "other"
End Select
Select Case "b"
  Case "a"
    Echo "A"
  Case "b", "c"
    Echo "BC"
End Select
Select Case 99
  Case 1 : Echo 1
  Case Else : Echo "else"
End Select
If n = 12 Then Echo "one-line"
If n = 0 Then Echo "no" Else Echo "else-branch"
If n = 12 Then Echo "a" : Echo "b" Else Echo "c"
If n > 100 Then
  Echo "x"
ElseIf n > 10 Then
  Echo "elseif"
Else
  Echo "else"
End If
If n Then
End If
With Host
  .Value = 42
  Echo .Value, .Child.Value
  .Item("w") = "with"
  Echo .Item("w")
End With
Dim j
For i = 1 To 3
  For j = 1 To 3
    If j = 2 Then Exit For
    s = i & j
  Next
Next
Echo s
For Each i In Array("p", "q")
  Do
    Exit Do
  Loop
  Echo i
Next
i = 0
Do While True
  i = i + 1
  For j = 1 To 10
    If j = 3 Then Exit For
  Next
  If i = 4 Then Exit Do
Loop
Echo i, j
