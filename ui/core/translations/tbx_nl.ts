<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>TBXDocumentInteractionController</name>
    <message>
        <source>Open with</source>
        <translation>Openen met</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>TBXProgressOverlay</name>
    <message>
        <source>Please wait</source>
        <translation>Even geduld</translation>
    </message>
</context>
<context>
    <name>TBXSearchBar</name>
    <message>
        <source>Clear text</source>
        <translation>Tekst wissen</translation>
    </message>
</context>
<context>
    <name>TBXTabBar</name>
    <message>
        <source>%1, selected</source>
        <translation>%1, gekozen</translation>
    </message>
</context>
<context>
    <name>TBXTableView</name>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
</context>
<context>
    <name>TBXWebView</name>
    <message>
        <source>Web pages are shown as plain text: the web engine could not be loaded.</source>
        <translation>Webpagina’s worden als platte tekst getoond: de webweergave kon niet worden geladen.</translation>
    </message>
    <message>
        <source>Web pages are shown as plain text: the web engine does not run for the system administrator.</source>
        <translation>Webpagina’s worden als platte tekst getoond: de webweergave werkt niet voor de systeembeheerder.</translation>
    </message>
</context>
<context>
    <name>account</name>
    <message>
        <source>Library card</source>
        <translation>Bibliotheekpas</translation>
    </message>
    <message>
        <source>Tap anywhere to close</source>
        <translation>Tik ergens om te sluiten</translation>
    </message>
    <message>
        <source>Library card barcode</source>
        <translation>Streepjescode van de bibliotheekpas</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Member photo</source>
        <translation>Foto van het lid</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organisatie</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Overdue Fee</source>
        <translation>Boete te laat</translation>
    </message>
    <message>
        <source>Remaining Fee</source>
        <translation>Openstaand bedrag</translation>
    </message>
    <message>
        <source>Charged Fee</source>
        <translation>In rekening gebracht</translation>
    </message>
    <message>
        <source>My reviews</source>
        <translation>Mijn recensies</translation>
    </message>
    <message>
        <source>Tap the barcode to make the screen brighter.</source>
        <translation>Tik op de streepjescode om het scherm helderder te maken.</translation>
    </message>
    <message>
        <source>Tap to open barcode</source>
        <translation>Tik om de streepjescode te openen</translation>
    </message>
    <message>
        <source>Library card, number %1</source>
        <translation>Bibliotheekpas, nummer %1</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>Wissel van account</translation>
    </message>
    <message>
        <source>Add account</source>
        <translation>Account toevoegen</translation>
    </message>
    <message>
        <source>Active account: %1, %2</source>
        <translation>Actief account: %1, %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
</context>
<context>
    <name>catalogue</name>
    <message>
        <source>Library</source>
        <translation>Bibliotheek</translation>
    </message>
    <message>
        <source>No Books</source>
        <translation>Geen boeken</translation>
    </message>
    <message>
        <source>Reservations</source>
        <translation>Reserveringen</translation>
    </message>
    <message>
        <source>Borrowed items</source>
        <translation>Geleende boeken</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Geschiedenis</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Beschikbaar</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Niet beschikbaar</translation>
    </message>
    <message>
        <source>Due %1</source>
        <translation>Terug op %1</translation>
    </message>
    <message>
        <source>AvailableFromReservation</source>
        <translation>Ligt klaar om op te halen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annuleren...</translation>
    </message>
    <message>
        <source>Failed to cancel %1</source>
        <translation>Annuleren van %1 mislukt</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Geannuleerd</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Renew</source>
        <translation>Verlengen</translation>
    </message>
    <message>
        <source>Renewing...</source>
        <translation>Verlengen...</translation>
    </message>
    <message>
        <source>Failed to renew %1</source>
        <translation>Verlengen van %1 mislukt</translation>
    </message>
    <message>
        <source>Renewed</source>
        <translation>Verlengd</translation>
    </message>
    <message>
        <source>Reserve</source>
        <translation>Reserveren</translation>
    </message>
    <message>
        <source>Reserving...</source>
        <translation>Reserveren...</translation>
    </message>
    <message>
        <source>Failed to reserve %1</source>
        <translation>Reserveren van %1 mislukt</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>Gereserveerd</translation>
    </message>
    <message>
        <source>Available in %1</source>
        <translation>Beschikbaar in %1</translation>
    </message>
    <message>
        <source>Will not be loaned</source>
        <translation>Wordt niet uitgeleend</translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation>Exemplaar %1, %2</translation>
    </message>
    <message>
        <source>No Ratings</source>
        <translation>Geen beoordelingen</translation>
    </message>
    <message>
        <source>Cover of %1</source>
        <translation>Omslag van %1</translation>
    </message>
    <message>
        <source>%1 of 5 stars, %2 ratings</source>
        <translation>%1 van 5 sterren, %2 beoordelingen</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Reviews</source>
        <translation>Recensies</translation>
    </message>
    <message>
        <source>Book details</source>
        <translation>Boekgegevens</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Samenvatting</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informatie</translation>
    </message>
    <message>
        <source>Ratings and Reviews</source>
        <translation>Beoordelingen en recensies</translation>
    </message>
    <message>
        <source>Write a Review</source>
        <translation>Schrijf een recensie</translation>
    </message>
    <message>
        <source>No summary available.</source>
        <translation>Geen samenvatting beschikbaar.</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categorie</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Materiaal</translation>
    </message>
    <message>
        <source>Published</source>
        <translation>Verschenen</translation>
    </message>
    <message>
        <source>SISO code</source>
        <translation>SISO-code</translation>
    </message>
    <message>
        <source>ISBN code</source>
        <translation>ISBN-code</translation>
    </message>
    <message>
        <source>Collation</source>
        <translation>Collatie</translation>
    </message>
    <message>
        <source>Error loading book</source>
        <translation>Fout bij het laden van het boek</translation>
    </message>
    <message>
        <source>Error loading item</source>
        <translation>Fout bij het laden van het exemplaar</translation>
    </message>
    <message>
        <source>Error loading reviews</source>
        <translation>Fout bij het laden van de recensies</translation>
    </message>
    <message>
        <source>End of group</source>
        <translation>Einde van de groep</translation>
    </message>
    <message>
        <source>Availability</source>
        <translation>Beschikbaarheid</translation>
    </message>
    <message>
        <source>%1/%2 Available</source>
        <translation>%1/%2 beschikbaar</translation>
    </message>
    <message>
        <source>%1, %2 of %3 available</source>
        <translation>%1, %2 van %3 beschikbaar</translation>
    </message>
    <message>
        <source>E-book %1</source>
        <translation>E-book %1</translation>
    </message>
    <message>
        <source>Failed to open e-book</source>
        <translation>E-book openen mislukt</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Kiezen</translation>
    </message>
    <message>
        <source>Renew all</source>
        <translation>Alles verlengen</translation>
    </message>
    <message>
        <source>Renew selected</source>
        <translation>Gekozen verlengen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 renewed</source>
        <translation>%1 verlengd</translation>
    </message>
    <message>
        <source>%1 refused</source>
        <translation>%1 geweigerd</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 mislukt</translation>
    </message>
    <message>
        <source>Add to calendar</source>
        <translation>Zet in agenda</translation>
    </message>
    <message>
        <source>Add due dates to calendar</source>
        <translation>Inleverdata in de agenda zetten</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1 van %2</translation>
    </message>
    <message>
        <source>Return %1</source>
        <translation>%1 inleveren</translation>
    </message>
    <message>
        <source>%1 is due back today.</source>
        <translation>%1 moet vandaag terug.</translation>
    </message>
    <message>
        <source>%1 is due back at %2 today.</source>
        <translation>%1 moet vandaag terug bij %2.</translation>
    </message>
    <message>
        <source>%1 is due in two days.</source>
        <translation>%1 moet over twee dagen terug.</translation>
    </message>
    <message>
        <source>There are no due dates to add.</source>
        <translation>Er zijn geen inleverdata om toe te voegen.</translation>
    </message>
    <message>
        <source>The calendar file could not be written.</source>
        <translation>Het agendabestand kon niet worden geschreven.</translation>
    </message>
    <message>
        <source>No calendar program was found.</source>
        <translation>Er is geen agendaprogramma gevonden.</translation>
    </message>
    <message>
        <source>Due tomorrow</source>
        <translation>Morgen inleveren</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Te laat</translation>
    </message>
    <message>
        <source>%1 is due back on %2.</source>
        <translation>%1 moet uiterlijk %2 terug.</translation>
    </message>
    <message>
        <source>%1 was due back on %2.</source>
        <translation>%1 moest uiterlijk %2 terug.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>%1 is now due back on %2.</source>
        <translation>%1 moet nu uiterlijk %2 terug.</translation>
    </message>
    <message>
        <source>%1 could not be renewed.</source>
        <translation>%1 kon niet worden verlengd.</translation>
    </message>
    <message>
        <source>Not renewed</source>
        <translation>Niet verlengd</translation>
    </message>
    <message>
        <source>The e-book is too large.</source>
        <translation>Het e-book is te groot.</translation>
    </message>
    <message>
        <source>No application was found to open this e-book.</source>
        <translation>Er is geen app gevonden om dit e-book te openen.</translation>
    </message>
    <message>
        <source>And %1 more, not shown here.</source>
        <translation>En nog %1, hier niet getoond.</translation>
    </message>
    <message>
        <source>Choose the loans to renew</source>
        <translation>Kies de boeken om te verlengen</translation>
    </message>
    <message>
        <source>Available online</source>
        <translation>Online beschikbaar</translation>
    </message>
    <message>
        <source>Lent out until %1</source>
        <translation>Uitgeleend tot %1</translation>
    </message>
    <message>
        <source>%1 of 5 stars, 1 rating</source>
        <translation>%1 van 5 sterren, 1 beoordeling</translation>
    </message>
    <message>
        <source>No loans or reservations</source>
        <translation>Geen leningen of reserveringen</translation>
    </message>
    <message>
        <source>Change Your Review</source>
        <translation>Wijzig je recensie</translation>
    </message>
    <message>
        <source>E-books</source>
        <translation>E-books</translation>
    </message>
    <message>
        <source>Items at %1</source>
        <translation>Exemplaren in %1</translation>
    </message>
    <message>
        <source>Due today</source>
        <translation>Vandaag inleveren</translation>
    </message>
    <message>
        <source>Overdue since %1</source>
        <translation>Te laat sinds %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>All accounts</source>
        <translation>Alle accounts</translation>
    </message>
    <message>
        <source>Reservation, available</source>
        <translation>Reservering, beschikbaar</translation>
    </message>
    <message>
        <source>Reservation, not available</source>
        <translation>Reservering, niet beschikbaar</translation>
    </message>
</context>
<context>
    <name>discovery</name>
    <message>
        <source>Search Library</source>
        <translation>Zoek in bibliotheek</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>Failed to open URL</source>
        <translation>Kan de link niet openen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Trefwoorden</translation>
    </message>
    <message>
        <source>Abstract</source>
        <translation>Samenvatting</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Auteur</translation>
    </message>
    <message>
        <source>Search in %1</source>
        <translation>Zoek in %1</translation>
    </message>
    <message>
        <source>Search &apos;%1&apos; in %2</source>
        <translation>Zoek &apos;%1&apos; in %2</translation>
    </message>
    <message>
        <source>%1 of 5 stars, %2 ratings</source>
        <translation>%1 van 5 sterren, %2 beoordelingen</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>No Lists</source>
        <translation>Geen lijsten</translation>
    </message>
    <message>
        <source>Search in public library</source>
        <translation>Zoek in de openbare bibliotheek</translation>
    </message>
    <message>
        <source>Search &apos;%1&apos; in public library</source>
        <translation>Zoek &apos;%1&apos; in de openbare bibliotheek</translation>
    </message>
    <message>
        <source>The search could not be done. Please try again.</source>
        <translation>Het zoeken is niet gelukt. Probeer het opnieuw.</translation>
    </message>
    <message>
        <source>Nothing found for “%1”</source>
        <translation>Niets gevonden voor “%1”</translation>
    </message>
    <message>
        <source>1 result</source>
        <translation>1 resultaat</translation>
    </message>
    <message>
        <source>%1 results</source>
        <translation>%1 resultaten</translation>
    </message>
    <message>
        <source>Could not load more results. Tap to try again.</source>
        <translation>Kon niet meer resultaten laden. Tik om het opnieuw te proberen.</translation>
    </message>
    <message>
        <source>%1 of 5 stars, 1 rating</source>
        <translation>%1 van 5 sterren, 1 beoordeling</translation>
    </message>
</context>
<context>
    <name>inbox</name>
    <message>
        <source>No Message Selected</source>
        <translation>Geen bericht geselecteerd</translation>
    </message>
    <message>
        <source>No Messages</source>
        <translation>Geen berichten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Failed to remove message</source>
        <translation>Bericht verwijderen mislukt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>unread</source>
        <translation>ongelezen</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>1 unread message</source>
        <translation>1 ongelezen bericht</translation>
    </message>
    <message>
        <source>%1 unread messages</source>
        <translation>%1 ongelezen berichten</translation>
    </message>
    <message>
        <source>Message deleted</source>
        <translation>Bericht verwijderd</translation>
    </message>
</context>
<context>
    <name>reviews</name>
    <message>
        <source>by %1 — %2</source>
        <translation>door %1 — %2</translation>
    </message>
    <message>
        <source>%1 of 5 stars</source>
        <translation>%1 van 5 sterren</translation>
    </message>
    <message>
        <source>No Ratings</source>
        <translation>Geen beoordelingen</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>beoordeling</translation>
    </message>
    <message>
        <source>Ratings</source>
        <translation>beoordelingen</translation>
    </message>
    <message>
        <source>My reviews</source>
        <translation>Mijn recensies</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Wijzig</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Gereed</translation>
    </message>
    <message>
        <source>No reviews</source>
        <translation>Geen recensies</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Failed to remove review</source>
        <translation>Recensie verwijderen mislukt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Write a Review</source>
        <translation>Schrijf een recensie</translation>
    </message>
    <message>
        <source>Edit Your Review</source>
        <translation>Wijzig je recensie</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Bewaar</translation>
    </message>
    <message>
        <source>Star Rating</source>
        <translation>Sterren</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>Recensie</translation>
    </message>
    <message>
        <source>Delete Draft</source>
        <translation>Concept verwijderen</translation>
    </message>
    <message>
        <source>Failed to send your review</source>
        <translation>Je recensie versturen mislukt</translation>
    </message>
    <message>
        <source>Failed to remove your review</source>
        <translation>Je recensie verwijderen mislukt</translation>
    </message>
    <message>
        <source>Review saved</source>
        <translation>Recensie opgeslagen</translation>
    </message>
    <message>
        <source>Review removed</source>
        <translation>Recensie verwijderd</translation>
    </message>
    <message>
        <source>Remove My Review</source>
        <translation>Verwijder mijn recensie</translation>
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
    <message>
        <source>•••••</source>
        <translation>•••••</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>Show Manual</source>
        <translation>Handleiding tonen</translation>
    </message>
    <message>
        <source>Show Licenses</source>
        <translation>Licenties tonen</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versie</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Push Notifications</source>
        <translation>Pushmeldingen</translation>
    </message>
    <message>
        <source>Log Out %@</source>
        <translation>%@ afmelden</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Afmelden</translation>
    </message>
    <message>
        <source>Due-date Reminders</source>
        <translation>Herinneringen inleverdatum</translation>
    </message>
    <message>
        <source>School Library</source>
        <translation>Schoolbibliotheek</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Terug</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Tonen</translation>
    </message>
    <message>
        <source>Cancel adding an account</source>
        <translation>Account toevoegen annuleren</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>Failed to store session</source>
        <translation>Sessie opslaan mislukt</translation>
    </message>
    <message>
        <source>Please report this to the developer.</source>
        <translation>Meld dit alsjeblieft aan de ontwikkelaar.</translation>
    </message>
    <message>
        <source>Active account: %1, %2</source>
        <translation>Actief account: %1, %2</translation>
    </message>
    <message>
        <source>Add account</source>
        <translation>Account toevoegen</translation>
    </message>
    <message>
        <source>Log out of all accounts</source>
        <translation>Uitloggen bij alle accounts</translation>
    </message>
    <message>
        <source>For %1: %2</source>
        <translation>Voor %1: %2</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Licht</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Donker</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Weergave</translation>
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
    <message>
        <source>%1 &gt;</source>
        <translation>%1 &gt;</translation>
    </message>
    <message>
        <source>See All</source>
        <translation>Bekijk alles</translation>
    </message>
    <message>
        <source>Failed to store session</source>
        <translation>Sessie opslaan mislukt</translation>
    </message>
    <message>
        <source>Please report this to the developer.</source>
        <translation>Meld dit alsjeblieft aan de ontwikkelaar.</translation>
    </message>
    <message>
        <source>Shelves</source>
        <translation>Boekenplanken</translation>
    </message>
    <message>
        <source>Star Rating</source>
        <translation>Sterren</translation>
    </message>
    <message>
        <source>%1 of %2 stars</source>
        <translation>%1 van %2 sterren</translation>
    </message>
    <message>
        <source>Offline — last updated %1</source>
        <translation>Offline — laatst bijgewerkt %1</translation>
    </message>
    <message>
        <source>This list is empty</source>
        <translation>Deze lijst is leeg</translation>
    </message>
</context>
</TS>
