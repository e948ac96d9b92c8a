<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>TBXTableView</name>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
</context>
<context>
    <name>catalogue</name>
    <message>
        <source>Library</source>
        <translation>Bibliotheek</translation>
    </message>
</context>
<context>
    <name>shell</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Inloggen</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Gebruikersnaam</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Verplicht</translation>
    </message>
    <message>
        <source>Username must be at least one character long.</source>
        <translation>De gebruikersnaam moet minstens één teken lang zijn.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Wachtwoord</translation>
    </message>
    <message>
        <source>Password must be at least one character long.</source>
        <translation>Het wachtwoord moet minstens één teken lang zijn.</translation>
    </message>
    <message>
        <source>I forgot my password</source>
        <translation>Ik ben mijn wachtwoord vergeten</translation>
    </message>
    <message>
        <source>Error during login</source>
        <translation>Fout bij het inloggen</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>name@example.com</source>
        <translation>naam@voorbeeld.nl</translation>
    </message>
    <message>
        <source>Request password</source>
        <translation>Wachtwoord aanvragen</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Registratie</translation>
    </message>
    <message>
        <source>username</source>
        <translation>gebruikersnaam</translation>
    </message>
    <message>
        <source>Password must be at least 5 characters long.</source>
        <translation>Het wachtwoord moet minstens 5 tekens lang zijn.</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Tussenvoegsel</translation>
    </message>
    <message>
        <source>van</source>
        <translation>van</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>Achternaam</translation>
    </message>
    <message>
        <source>Jansen</source>
        <translation>Jansen</translation>
    </message>
    <message>
        <source>Surname must be at least 2 characters long.</source>
        <translation>De achternaam moet minstens 2 tekens lang zijn.</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registreren</translation>
    </message>
    <message>
        <source>Error during registration</source>
        <translation>Fout bij het registreren</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organisatie</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>Select place</source>
        <translation>Kies plaats</translation>
    </message>
    <message>
        <source>Select organization</source>
        <translation>Kies organisatie</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Volgende</translation>
    </message>
    <message>
        <source>Failed to retrieve list of schools.</source>
        <translation>De lijst met scholen kon niet worden opgehaald.</translation>
    </message>
    <message>
        <source>Login method</source>
        <translation>Inlogmethode</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Registreren</translation>
    </message>
</context>
<context>
    <name>ui</name>
    <message>
        <source>No ratings yet</source>
        <translation>Nog geen beoordelingen</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Boeken</translation>
    </message>
    <message>
        <source>Featured</source>
        <translation>Uitgelicht</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>Berichten</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Gebruiker</translation>
    </message>
</context>
</TS>
